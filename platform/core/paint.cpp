// Invalid regions, WM_PAINT, device contexts on windows, top-level surfaces
// and presenting changed pixels to the driver.
#include "platform/core/paint.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/core_state.h"
#include "platform/core/message_queue.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/surface_dc.h"

namespace core {
namespace {

// Kept for each open DC so that FinishWindowDC knows the window and the pixels that drawing may
// have changed.
struct DcEntry {
  HWND m_hWnd = nullptr;
  Region m_rgnArea;  // surface coordinates
};

struct DcTable {
  std::mutex m_mutex;
  std::unordered_map<HDC, DcEntry> m_map;
};
DcTable& Dcs() {
  static DcTable* s_p = new DcTable;
  return *s_p;
}

// What a DC of a hidden window or of no window draws on: nothing, since its
// clip region is empty.
Surface* NowhereSurface() {
  static Surface* s_p = new Surface(1, 1, 0);
  return s_p;
}

constexpr std::uint32_t kNewSurfacePixel = 0x00FFFFFF;

// Builds a DC on the top-level window's surface, clipped to what is visible of p. A hidden or
// minimized window, or one without a surface, keeps the empty region and so draws on nothing.
// pRgnLimit is in surface coordinates, like rgn.
HDC MakeWindowDC(WindowObject* p, bool bClientOnly, const Region* pRgnLimit) {
  WindowObject* pTop = TopLevelOf(p);
  Region rgn;
  POINT ptOrigin{0, 0};
  Surface* pSurface = NowhereSurface();
  if (IsVisibleChain(p) && !pTop->m_bMinimized && pTop->m_pSurface) {
    pSurface = pTop->m_pSurface.get();
    rgn = VisibleRegion(p, bClientOnly);
    ptOrigin = bClientOnly ? ClientOffsetInTop(p) : WindowOffsetInTop(p);
    if (pRgnLimit != nullptr) rgn.Intersect(*pRgnLimit);
  }
  HDC hdc = CreateSurfaceDC(pSurface, ptOrigin, rgn);
  if (hdc == nullptr) return nullptr;
  DcTable& t = Dcs();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  t.m_map[hdc] = DcEntry{p->m_hWnd, std::move(rgn)};
  return hdc;
}

// Takes the entry out under the lock but destroys the DC and looks up the window after releasing
// it. The whole clip area counts as changed, whatever was drawn. An unknown or already released DC
// gives false.
bool FinishWindowDC(HDC hdc) {
  DcEntry entry;
  {
    DcTable& t = Dcs();
    std::lock_guard<std::mutex> lock(t.m_mutex);
    auto it = t.m_map.find(hdc);
    if (it == t.m_map.end()) return false;
    entry = std::move(it->second);
    t.m_map.erase(it);
  }
  DestroySurfaceDC(hdc);
  WindowRef p = Lookup(entry.m_hWnd);
  if (p && !entry.m_rgnArea.IsEmpty()) MarkDirty(TopLevelOf(p.get()), entry.m_rgnArea);
  return true;
}

bool NeedsPaint(const WindowObject* p) { return !p->m_bDestroyed && (!p->m_rgnUpdate.IsEmpty() || p->m_bNcDirty); }

// Walks the tree depth first and returns the first window with an invalid client area, so a parent
// comes before its children. Dirty frames met on the way are painted here, not returned. A hidden
// window ends the walk for its whole subtree.
WindowObject* FindInTree(WindowObject* p, bool bNonClientOnly) {
  if ((p->m_dwStyle & WS_VISIBLE) == 0 || p->m_bDestroyed) return nullptr;
  if (p->m_bNcDirty) {
    // WM_NCPAINT may run code that destroys the window; the reference keeps the object alive for
    // the checks below.
    WindowRef keep = Lookup(p->m_hWnd);
    PaintNonClient(p);
    UpdatePaintCount(p);
    if (p->m_bDestroyed) return nullptr;
  }
  if (!bNonClientOnly && !p->m_rgnUpdate.IsEmpty()) return p;
  // Back to front, so that windows in front paint last.
  std::vector<HWND> aKids;
  // Handles are copied because painting a child's frame calls a window procedure, which may change
  // m_aChildren or destroy a sibling.
  for (auto it = p->m_aChildren.rbegin(); it != p->m_aChildren.rend(); ++it) aKids.push_back((*it)->m_hWnd);
  for (HWND h : aKids) {
    WindowRef pKid = Lookup(h);
    if (!pKid) continue;
    if (WindowObject* pFound = FindInTree(pKid.get(), bNonClientOnly)) return pFound;
  }
  return nullptr;
}

// Adds a region in p's client coordinates to its invalid area and passes it down. nChildren is 1
// to include children, -1 to leave them out, and 0 to include them unless the window has
// WS_CLIPCHILDREN.
void InvalidateTree(WindowObject* p, const Region& rgnClient, bool bErase, int nChildren) {
  if ((p->m_dwStyle & WS_VISIBLE) == 0 || p->m_bDestroyed) return;
  Region rgn = rgnClient;
  rgn.Intersect(p->ClientRect());
  if (!rgn.IsEmpty()) {
    p->m_rgnUpdate.Union(rgn);
    // A request to erase is kept until the region is validated; a later call without bErase
    // doesn't withdraw it.
    if (bErase) p->m_bErase = true;
    UpdatePaintCount(p);
  }
  const bool bChildren = nChildren > 0 || (nChildren == 0 && (p->m_dwStyle & WS_CLIPCHILDREN) == 0);
  if (!bChildren || rgnClient.IsEmpty()) return;
  for (WindowObject* pKid : p->m_aChildren) {
    if ((pKid->m_dwStyle & WS_VISIBLE) == 0 || !rgnClient.Overlaps(pKid->m_rcWindow)) continue;
    Region rgnKid = rgnClient;
    rgnKid.Intersect(pKid->m_rcWindow);
    // Parent client to child window coordinates, and further down by the insets to child client
    // coordinates: a span of 50 to 100 over a child at 40 with an inset of 2 becomes 10 to 60,
    // then 8 to 58.
    rgnKid.Offset(-pKid->m_rcWindow.left, -pKid->m_rcWindow.top);
    const RECT& ins = pKid->m_rcInsets;
    if (ins.left != 0 || ins.top != 0 || ins.right != 0 || ins.bottom != 0) {
      Region rgnFrame = rgnKid;
      rgnFrame.Subtract(RECT{ins.left, ins.top, pKid->Width() - ins.right, pKid->Height() - ins.bottom});
      if (!rgnFrame.IsEmpty()) {
        pKid->m_bNcDirty = true;
        UpdatePaintCount(pKid);
      }
    }
    rgnKid.Offset(-ins.left, -ins.top);
    InvalidateTree(pKid, rgnKid, bErase, nChildren > 0 ? 1 : 0);
  }
}

}  // namespace

// Keeps the thread's m_nPaintPending in step with the number of its windows that need painting.
// m_bPaintCounted records whether p is counted, so repeated calls don't count twice. Call it after
// a change to the invalid region, m_bNcDirty or m_bDestroyed, or FindWindowToPaint may miss the
// window.
void UpdatePaintCount(WindowObject* p) {
  const bool bNeeds = NeedsPaint(p);
  if (bNeeds == p->m_bPaintCounted || p->m_pThread == nullptr) return;
  p->m_bPaintCounted = bNeeds;
  p->m_pThread->m_nPaintPending += bNeeds ? 1 : -1;
}

void InvalidateWindow(WindowObject* p, const Region& rgnClient, bool bErase, bool bChildren) {
  InvalidateTree(p, rgnClient, bErase, bChildren ? 1 : 0);
}

void ValidateWindow(WindowObject* p, const Region* pRgnClient) {
  if (pRgnClient == nullptr) {
    p->m_rgnUpdate.SetEmpty();
  } else {
    p->m_rgnUpdate.Subtract(*pRgnClient);
  }
  // A partial validation leaves the erase request for the rest.
  if (p->m_rgnUpdate.IsEmpty()) p->m_bErase = false;
  UpdatePaintCount(p);
}

// Finds the next window of this thread due for WM_PAINT. With a filter only that window is
// considered, not its children. Dirty frames are painted during the search, so this can call
// window procedures.
HWND FindWindowToPaint(HWND hWndFilter) {
  ThreadState& ts = CurrentThread();
  if (ts.m_nPaintPending <= 0) return nullptr;
  if (hWndFilter != nullptr) {
    WindowRef p = Lookup(hWndFilter);
    if (!p || !IsVisibleChain(p.get())) return nullptr;
    if (p->m_bNcDirty) PaintNonClient(p.get());
    UpdatePaintCount(p.get());
    return !p->m_bDestroyed && !p->m_rgnUpdate.IsEmpty() ? hWndFilter : nullptr;
  }
  std::vector<HWND> aTops;
  {
    // The lock covers only the collecting of handles; the search below calls window procedures,
    // which may create or destroy windows.
    std::lock_guard<std::mutex> lock(TableMutex());
    for (WindowObject* p : TopLevelsLocked())
      if (p->m_nThreadId == ts.m_nThreadId && !p->m_bMinimized) aTops.push_back(p->m_hWnd);
  }
  for (HWND h : aTops) {
    WindowRef p = Lookup(h);
    if (!p) continue;
    if (WindowObject* pFound = FindInTree(p.get(), false)) return pFound->m_hWnd;
  }
  return nullptr;
}

// Works in surface coordinates: starts with p's own rectangle, then for each ancestor clips to its
// client area and cuts out siblings in front, and last cuts out p's children if it has
// WS_CLIPCHILDREN.
Region VisibleRegion(const WindowObject* p, bool bClientOnly) {
  Region rgn;
  if (!IsVisibleChain(p)) return rgn;
  const WindowObject* pTop = p;
  while (pTop->IsChild()) pTop = pTop->m_pParent;
  if (pTop->m_bMinimized) return rgn;
  if (bClientOnly) {
    const POINT pt = ClientOffsetInTop(p);
    rgn.SetRect(RECT{pt.x, pt.y, pt.x + p->ClientWidth(), pt.y + p->ClientHeight()});
  } else {
    const POINT pt = WindowOffsetInTop(p);
    rgn.SetRect(RECT{pt.x, pt.y, pt.x + p->Width(), pt.y + p->Height()});
  }
  for (const WindowObject* q = p; q->IsChild(); q = q->m_pParent) {
    const WindowObject* pParent = q->m_pParent;
    const POINT po = ClientOffsetInTop(pParent);
    rgn.Intersect(RECT{po.x, po.y, po.x + pParent->ClientWidth(), po.y + pParent->ClientHeight()});
    if ((q->m_dwStyle & WS_CLIPSIBLINGS) != 0) {
      for (const WindowObject* pSib : pParent->m_aChildren) {
        // m_aChildren runs front to back, so just the siblings before q can cover it: of A, B, C,
        // only A is cut from B.
        if (pSib == q) break;
        if ((pSib->m_dwStyle & WS_VISIBLE) == 0) continue;
        RECT r = pSib->m_rcWindow;
        r.left += po.x;
        r.right += po.x;
        r.top += po.y;
        r.bottom += po.y;
        rgn.Subtract(r);
      }
    }
  }
  rgn.Intersect(RECT{0, 0, pTop->Width(), pTop->Height()});
  if ((p->m_dwStyle & WS_CLIPCHILDREN) != 0) {
    const POINT pc = ClientOffsetInTop(p);
    for (const WindowObject* pKid : p->m_aChildren) {
      if ((pKid->m_dwStyle & WS_VISIBLE) == 0) continue;
      RECT r = pKid->m_rcWindow;
      r.left += pc.x;
      r.right += pc.x;
      r.top += pc.y;
      r.bottom += pc.y;
      rgn.Subtract(r);
    }
  }
  return rgn;
}

void MarkDirty(WindowObject* pTop, const Region& rgnSurface) {
  if (!pTop->m_pSurface) return;
  pTop->m_rgnDirty.Union(rgnSurface);
}

void PresentAll() {
  Driver* pDriver = CurrentDriver();
  if (pDriver == nullptr) return;
  const DWORD nThread = CurrentThread().m_nThreadId;
  std::vector<HWND> aTops;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    for (WindowObject* p : TopLevelsLocked())
      if (p->m_nThreadId == nThread && !p->m_rgnDirty.IsEmpty()) aTops.push_back(p->m_hWnd);
  }
  for (HWND h : aTops) {
    WindowRef p = Lookup(h);
    if (!p || !p->m_pSurface) continue;
    Region rgn;
    // Swapping empties the dirty region before the driver is called, so changes made from then on
    // collect for the next round. A hidden or minimized window gives up its region without
    // presenting.
    std::swap(rgn, p->m_rgnDirty);
    if ((p->m_dwStyle & WS_VISIBLE) != 0 && !p->m_bMinimized) pDriver->Present(p->m_hWnd, *p->m_pSurface, rgn);
  }
}

void EnsureSurface(WindowObject* pTop) {
  pTop->m_bEverShown = true;
  if (!pTop->m_pSurface) {
    pTop->m_pSurface = std::make_unique<Surface>(pTop->Width(), pTop->Height(), kNewSurfacePixel);
  } else if (pTop->m_pSurface->m_nWidth != pTop->Width() || pTop->m_pSurface->m_nHeight != pTop->Height()) {
    pTop->m_pSurface->ResizeKeep(pTop->Width(), pTop->Height(), kNewSurfacePixel);
    // After shrinking from a width of 200 to 150, a dirty area reaching 180 is cut at 150, where
    // the pixels end.
    pTop->m_rgnDirty.Intersect(RECT{0, 0, pTop->Width(), pTop->Height()});
  }
}

// For a child, rcOld is in the parent's client coordinates; for a top-level window it isn't used.
// The old area is invalidated through the parent, the present one through p itself.
void InvalidateAfterChange(WindowObject* p, const RECT& rcOld, bool bWasVisible) {
  const bool bNow = IsVisibleChain(p);
  if (p->IsChild()) {
    WindowObject* pParent = p->m_pParent;
    if (bWasVisible) {
      Region rgnOld(rcOld);
      // What the window uncovered shows the parent and the siblings beneath.
      InvalidateTree(pParent, rgnOld, true, 1);
    }
  } else if (bNow) {
    // Without a surface MakeWindowDC would hand out DCs that draw nowhere, so it must exist, at
    // the right size, before painting.
    EnsureSurface(p);
  }
  if (bNow) {
    if (p->m_rcInsets.left != 0 || p->m_rcInsets.top != 0 || p->m_rcInsets.right != 0 ||
        p->m_rcInsets.bottom != 0) {
      // InvalidateTree marks the frames of children but not that of p, so it is set here.
      p->m_bNcDirty = true;
      UpdatePaintCount(p);
    }
    InvalidateTree(p, Region(p->ClientRect()), true, 1);
  }
}

}  // namespace core

using namespace core;

namespace {

WindowRef LocalWindow(HWND hWnd) {
  WindowRef p = Lookup(hWnd);
  // A destroyed window or one of another thread is treated as not found, so callers change paint
  // state on the owning thread.
  if (p && (p->m_bDestroyed || p->m_nThreadId != CurrentThread().m_nThreadId)) return nullptr;
  return p;
}

}  // namespace

BOOL InvalidateRect(HWND hWnd, const RECT* pRect, BOOL bErase) {
  if (hWnd == nullptr) return FALSE;
  WindowRef p = LocalWindow(hWnd);
  if (!p) return FALSE;
  InvalidateTree(p.get(), pRect != nullptr ? Region(*pRect) : Region(p->ClientRect()), bErase != FALSE, 0);
  return TRUE;
}

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  WindowRef p = LocalWindow(hWnd);
  if (!p) return FALSE;
  if (hRgn == nullptr) return InvalidateRect(hWnd, nullptr, bErase);
  gdi::RegionObject* pRgn = gdi::LookupRegion(hRgn);
  if (pRgn == nullptr) return FALSE;
  InvalidateTree(p.get(), pRgn->m_rgn, bErase != FALSE, 0);
  return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* pRect) {
  WindowRef p = LocalWindow(hWnd);
  if (!p) return FALSE;
  if (pRect == nullptr) {
    ValidateWindow(p.get(), nullptr);
  } else {
    Region rgn(*pRect);
    ValidateWindow(p.get(), &rgn);
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, RECT* pRect, BOOL) {
  WindowRef p = Lookup(hWnd);
  if (!p) return FALSE;
  Region rgn = p->m_rgnUpdate;
  rgn.Intersect(p->ClientRect());
  if (pRect != nullptr) *pRect = rgn.Bounds();
  return rgn.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL) {
  WindowRef p = Lookup(hWnd);
  gdi::RegionObject* pRgn = gdi::LookupRegion(hRgn);
  if (!p || pRgn == nullptr) return ERROR;
  pRgn->m_rgn = p->m_rgnUpdate;
  if (pRgn->m_rgn.IsEmpty()) return NULLREGION;
  return pRgn->m_rgn.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

BOOL UpdateWindow(HWND hWnd) {
  WindowRef p = LocalWindow(hWnd);
  if (!p) return FALSE;
  // The window first, then its children that still need painting.
  for (int nGuard = 0; nGuard < 10000; ++nGuard) {
    if (!IsVisibleChain(p.get())) return TRUE;
    // Each round dispatches WM_PAINT directly to the next window found, past the queue. A window
    // whose handler doesn't validate it is found again, and the round limit then ends the loop.
    WindowObject* pFound = FindInTree(p.get(), false);
    if (pFound == nullptr) return TRUE;
    MSG msg{pFound->m_hWnd, WM_PAINT, 0, 0, 0, {0, 0}};
    DispatchMessageA(&msg);
    if (p->m_bDestroyed) return TRUE;
  }
  return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* pRect, HRGN hRgn, UINT uFlags) {
  WindowRef p = LocalWindow(hWnd);
  if (!p) return FALSE;
  Region rgn(p->ClientRect());
  if (hRgn != nullptr) {
    if (gdi::RegionObject* pRgn = gdi::LookupRegion(hRgn)) rgn = pRgn->m_rgn;
  } else if (pRect != nullptr) {
    rgn = Region(*pRect);
  }
  const int nChildren = (uFlags & RDW_ALLCHILDREN) != 0 ? 1 : (uFlags & RDW_NOCHILDREN) != 0 ? -1 : 0;
  if ((uFlags & RDW_FRAME) != 0 && IsVisibleChain(p.get())) {
    p->m_bNcDirty = p->m_rcInsets.left != 0 || p->m_rcInsets.top != 0;
    UpdatePaintCount(p.get());
  }
  if ((uFlags & RDW_INVALIDATE) != 0) InvalidateTree(p.get(), rgn, (uFlags & RDW_ERASE) != 0, nChildren);
  if ((uFlags & RDW_VALIDATE) != 0) ValidateWindow(p.get(), &rgn);
  if ((uFlags & (RDW_UPDATENOW | RDW_ERASENOW)) != 0) UpdateWindow(hWnd);
  return TRUE;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint) {
  if (pPaint == nullptr) return nullptr;
  *pPaint = PAINTSTRUCT{};
  WindowRef p = LocalWindow(hWnd);
  if (!p) return nullptr;
  ++p->m_nBeginPaints;
  if (p->m_bNcDirty && IsVisibleChain(p.get())) {
    PaintNonClient(p.get());
    if (p->m_bDestroyed) return nullptr;
  }
  // Region and erase flag must be read before ValidateWindow clears them. Validating before
  // WM_ERASEBKGND is sent means that whatever its handler invalidates stays for the next WM_PAINT.
  Region rgnUpdate = p->m_rgnUpdate;
  rgnUpdate.Intersect(p->ClientRect());
  const bool bErase = p->m_bErase;
  ValidateWindow(p.get(), nullptr);
  const POINT pt = ClientOffsetInTop(p.get());
  Region rgnLimit = rgnUpdate;
  // MakeWindowDC expects surface coordinates: with the client area at (3, 22), an update area
  // starting at (10, 10) moves to (13, 32).
  rgnLimit.Offset(pt.x, pt.y);
  HDC hdc = MakeWindowDC(p.get(), true, &rgnLimit);
  if (hdc == nullptr) return nullptr;
  pPaint->hdc = hdc;
  pPaint->rcPaint = rgnUpdate.Bounds();
  if (bErase) {
    const LRESULT lErased = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    // A handler returning 0 hasn't erased, so the caller is told to do it.
    pPaint->fErase = lErased == 0 ? TRUE : FALSE;
  }
  return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* pPaint) {
  if (pPaint == nullptr || pPaint->hdc == nullptr) return FALSE;
  return FinishWindowDC(pPaint->hdc) ? TRUE : FALSE;
}

HDC GetDC(HWND hWnd) {
  if (hWnd == nullptr) {
    HDC hdc = CreateSurfaceDC(NowhereSurface(), POINT{0, 0}, Region());
    if (hdc != nullptr) {
      DcTable& t = Dcs();
      std::lock_guard<std::mutex> lock(t.m_mutex);
      // Entered without a window, so FinishWindowDC destroys the DC and marks nothing dirty.
      t.m_map[hdc] = DcEntry{};
    }
    return hdc;
  }
  WindowRef p = LocalWindow(hWnd);
  if (!p) return nullptr;
  return MakeWindowDC(p.get(), true, nullptr);
}

HDC GetWindowDC(HWND hWnd) {
  if (hWnd == nullptr) return GetDC(nullptr);
  WindowRef p = LocalWindow(hWnd);
  if (!p) return nullptr;
  return MakeWindowDC(p.get(), false, nullptr);
}

int ReleaseDC(HWND, HDC hdc) { return hdc != nullptr && FinishWindowDC(hdc) ? 1 : 0; }

HWND WindowFromDC(HDC hdc) {
  DcTable& t = Dcs();
  std::lock_guard<std::mutex> lock(t.m_mutex);
  auto it = t.m_map.find(hdc);
  return it == t.m_map.end() ? nullptr : it->second.m_hWnd;
}

namespace core {

const Surface* GetWindowSurface(HWND hWnd) {
  WindowRef p = Lookup(hWnd);
  if (!p || p->IsChild() || !p->m_pSurface) return nullptr;
  // The surface still belongs to the window, so the pointer is good only as long as the window
  // keeps that surface.
  return p->m_pSurface.get();
}

std::vector<HWND> GetTopLevelWindows() {
  std::vector<HWND> aAll;
  std::lock_guard<std::mutex> lock(TableMutex());
  for (WindowObject* p : TopLevelsLocked())
    if ((p->m_dwStyle & WS_VISIBLE) != 0 && !p->m_bDestroyed) aAll.push_back(p->m_hWnd);
  return aAll;
}

}  // namespace core
