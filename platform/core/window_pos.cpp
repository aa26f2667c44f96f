// Placement, visibility, stacking and activation of windows, and the
// conversions between screen and client coordinates.
#include <algorithm>

#include "platform/core/core_state.h"
#include "platform/core/input.h"
#include "platform/core/message_queue.h"
#include "platform/core/paint.h"
#include "platform/core/window.h"

namespace core {
namespace {

// Gives the window only when it is still alive and belongs to the calling thread, so SetWindowPos,
// ShowWindow and SetActiveWindow fail for another thread's window. Callers hold on to the returned
// reference while handlers run, which is what lets them test m_bDestroyed afterwards.
WindowRef LocalWindow(HWND hWnd) {
  WindowRef p = Lookup(hWnd);
  if (p && (p->m_bDestroyed || p->m_nThreadId != CurrentThread().m_nThreadId)) return nullptr;
  return p;
}

// Each coordinate keeps its low 16 bits, so -8 travels as 0xFFF8 and the receiver has to
// sign-extend it.
LPARAM PackPoint(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// This runs the window's own procedure, which may destroy the window, so callers check
// m_bDestroyed before going on. A minimized window reports a size of 0 whatever its stored
// rectangle says.
void SendSize(WindowObject* p, WPARAM nKind) {
  CallProc(p, WM_SIZE, nKind,
           nKind == SIZE_MINIMIZED ? 0 : PackPoint(p->ClientWidth(), p->ClientHeight()));
}

// WM_MOVE carries the client origin, not the window corner: a left edge at 100 with a left inset
// of 4 gives 104. For a child the result is relative to the parent's client area, as its
// m_rcWindow is.
void SendMove(WindowObject* p) {
  CallProc(p, WM_MOVE, 0,
           PackPoint(p->m_rcWindow.left + p->m_rcInsets.left, p->m_rcWindow.top + p->m_rcInsets.top));
}

// Both lists run front to back, so index 0 is the window on top. Children are reordered in their
// parent's list, top-level windows in the shared one; no message is sent from here, as TableMutex
// is held.
void Restack(WindowObject* p, HWND hWndInsertAfter) {
  if (p->IsChild()) {
    std::lock_guard<std::mutex> lock(TableMutex());
    auto& kids = p->m_pParent->m_aChildren;
    // The window comes out before the search, so it can't end up listed twice. It also means that
    // passing its own handle finds nothing and puts it in front.
    kids.erase(std::remove(kids.begin(), kids.end(), p), kids.end());
    if (hWndInsertAfter == HWND_BOTTOM) {
      kids.push_back(p);
    } else if (hWndInsertAfter == HWND_TOP || hWndInsertAfter == HWND_TOPMOST ||
               hWndInsertAfter == HWND_NOTOPMOST) {
      kids.insert(kids.begin(), p);
    } else {
      auto it = std::find_if(kids.begin(), kids.end(),
                             [&](WindowObject* k) { return k->m_hWnd == hWndInsertAfter; });
      // Goes directly behind the named sibling: with A, B, C, placing C after A gives A, C, B. A
      // handle that is not a sibling puts the window in front.
      kids.insert(it == kids.end() ? kids.begin() : it + 1, p);
    }
    return;
  }
  std::lock_guard<std::mutex> lock(TableMutex());
  auto& tops = TopLevelsLocked();
  if (hWndInsertAfter == HWND_TOPMOST) p->m_dwExStyle |= WS_EX_TOPMOST;
  // Clears the bit and nothing more: the list order stays as it is for HWND_NOTOPMOST.
  if (hWndInsertAfter == HWND_NOTOPMOST) p->m_dwExStyle &= ~WS_EX_TOPMOST;
  if (hWndInsertAfter == HWND_BOTTOM) {
    tops.erase(std::remove(tops.begin(), tops.end(), p), tops.end());
    tops.push_back(p);
  } else if (hWndInsertAfter == HWND_TOP || hWndInsertAfter == HWND_TOPMOST) {
    RaiseTopLevelLocked(p);
  } else if (hWndInsertAfter != HWND_NOTOPMOST) {
    WindowObject* pAfter = LookupLocked(hWndInsertAfter);
    // Must come before the removal below, or an unknown handle would leave the window out of the
    // list. Here an unknown handle, or the window itself, keeps the order, while a child would go
    // to the front.
    if (pAfter == nullptr || pAfter == p) return;
    tops.erase(std::remove(tops.begin(), tops.end(), p), tops.end());
    auto it = std::find(tops.begin(), tops.end(), pAfter);
    tops.insert(it == tops.end() ? tops.end() : it + 1, p);
  }
}

// The next visible, enabled top-level window of this thread to activate.
HWND NextActivatable(WindowObject* pLeaving) {
  const DWORD nThread = CurrentThread().m_nThreadId;
  // The owner is preferred, so closing or hiding a dialog goes back to the window it belongs to.
  // An owner that is hidden, disabled or being destroyed is passed over for the list below.
  if (pLeaving->m_hOwner != nullptr) {
    WindowRef pOwner = Lookup(pLeaving->m_hOwner);
    if (pOwner && IsVisibleChain(pOwner.get()) && (pOwner->m_dwStyle & WS_DISABLED) == 0 && !pOwner->m_bDestroying)
      return pOwner->m_hWnd;
  }
  std::lock_guard<std::mutex> lock(TableMutex());
  // The list runs front to back, so the first match is the one nearest the top.
  for (WindowObject* pTop : TopLevelsLocked()) {
    if (pTop != pLeaving && pTop->m_nThreadId == nThread && !pTop->m_bDestroying &&
        (pTop->m_dwStyle & WS_VISIBLE) != 0 && (pTop->m_dwStyle & WS_DISABLED) == 0 && !pTop->m_bMinimized)
      return pTop->m_hWnd;
  }
  return nullptr;
}

// Hands activation on when the active window hides or minimizes; for a window that is not active
// it does nothing. Handlers run in here, so the window may be destroyed on return.
void LeaveActive(WindowObject* p) {
  ThreadState& ts = CurrentThread();
  if (ts.m_hActive != p->m_hWnd) return;
  HWND hNext = NextActivatable(p);
  if (hNext != nullptr) {
    // SetActiveWindow sends the deactivation messages to the old window itself. With no successor
    // they have to be sent by hand, as in the other branch.
    SetActiveWindow(hNext);
  } else {
    // Cleared before the messages, so a handler that calls GetActiveWindow already gets null.
    ts.m_hActive = nullptr;
    CallProc(p, WM_NCACTIVATE, FALSE, 0);
    if (!p->m_bDestroyed) CallProc(p, WM_ACTIVATE, WA_INACTIVE, 0);
  }
  // The focus is read afresh here, since the handlers above may have moved it out of this window
  // already.
  if (ts.m_hFocus != nullptr && (ts.m_hFocus == p->m_hWnd || IsChild(p->m_hWnd, ts.m_hFocus))) SetFocus(nullptr);
}

}  // namespace
}  // namespace core

using namespace core;

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, x, y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

namespace core {
namespace {

// What a SetWindowPos call changed.
struct PosChange {
  RECT m_rcOld;
  RECT m_rcOldInsets;
  bool m_bMoved = false;
  bool m_bSized = false;
  bool m_bFrameChanged = false;
  bool m_bClientChanged = false;  // size or frame insets
  bool m_bWasVisible = false;
  bool m_bNowVisible = false;
  bool VisibilityChanged() const { return m_bWasVisible != m_bNowVisible; }
  // The client origin moved: the position, or the left or top inset (as
  // the window's frame is now, which a WM_SIZE handler may have changed).
  bool OriginMoved(const WindowObject* p) const {
    // A changed inset moves the client area even when the window stays put: a top inset going from
    // 0 to 20 shifts the client down by 20, and WM_MOVE is due although m_bMoved is false.
    return m_bMoved || m_rcOldInsets.left != p->m_rcInsets.left || m_rcOldInsets.top != p->m_rcInsets.top;
  }
};

// The window rectangle after the call: SWP_NOMOVE keeps the position,
// SWP_NOSIZE the size; sizes below zero are zero.
RECT PlacedRect(const RECT& rcOld, int x, int y, int cx, int cy, UINT uFlags) {
  RECT rcNew = rcOld;
  // The move is done before the size, because the new right and bottom edges are counted from the
  // new corner. Example: (10, 10, 110, 60) with x 20, y 30, cx 200, cy -5 first becomes (20, 30,
  // 120, 80), then (20, 30, 220, 30), which has no height.
  if ((uFlags & SWP_NOMOVE) == 0) {
    rcNew.right = x + (rcOld.right - rcOld.left);
    rcNew.bottom = y + (rcOld.bottom - rcOld.top);
    rcNew.left = x;
    rcNew.top = y;
  }
  if ((uFlags & SWP_NOSIZE) == 0) {
    rcNew.right = rcNew.left + std::max(0, cx);
    rcNew.bottom = rcNew.top + std::max(0, cy);
  }
  return rcNew;
}

bool SameInsets(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Stores the new rectangle, frame, stacking and visibility; nothing is sent.
PosChange ApplyPlacement(WindowObject* p, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags) {
  PosChange c;
  c.m_rcOld = p->m_rcWindow;
  c.m_rcOldInsets = p->m_rcInsets;
  // Has to be read before the style bits change below, or no change of visibility would ever be
  // seen.
  c.m_bWasVisible = IsVisibleChain(p);
  const RECT rcNew = PlacedRect(c.m_rcOld, x, y, cx, cy, uFlags);
  c.m_bMoved = rcNew.left != c.m_rcOld.left || rcNew.top != c.m_rcOld.top;
  c.m_bSized = (rcNew.right - rcNew.left) != (c.m_rcOld.right - c.m_rcOld.left) ||
               (rcNew.bottom - rcNew.top) != (c.m_rcOld.bottom - c.m_rcOld.top);
  p->m_rcWindow = rcNew;
  // A style set earlier reaches the frame here. The flag is recorded even when the insets come out
  // the same, so the driver is still told and the window still repaints.
  if ((uFlags & SWP_FRAMECHANGED) != 0) {
    p->m_rcInsets = FrameInsets(p->m_dwStyle, p->m_dwExStyle, p->IsChild());
    c.m_bFrameChanged = true;
    p->m_bNcDirty = true;
  }
  c.m_bClientChanged = c.m_bSized || !SameInsets(c.m_rcOldInsets, p->m_rcInsets);
  if ((uFlags & SWP_NOZORDER) == 0) Restack(p, hWndInsertAfter);
  // With both flags given, showing wins.
  if ((uFlags & SWP_SHOWWINDOW) != 0) {
    p->m_dwStyle |= WS_VISIBLE;
  } else if ((uFlags & SWP_HIDEWINDOW) != 0) {
    p->m_dwStyle &= ~WS_VISIBLE;
    p->m_bHiddenByCall = true;
  }
  c.m_bNowVisible = IsVisibleChain(p);
  return c;
}

// A top-level window's surface and X window follow the change.
void TellDriver(WindowObject* p, const PosChange& c, HWND hWndInsertAfter, UINT uFlags) {
  if (!p->IsTopLevel()) return;
  // Comes before the driver check, so a visible window gets its surface even when there is no
  // driver.
  if (c.m_bNowVisible) EnsureSurface(p);
  Driver* pDriver = CurrentDriver();
  if (pDriver == nullptr) return;
  HWND hWnd = p->m_hWnd;
  // Style and position go to the driver before the show, so a window that appears is already in
  // its final place.
  if (c.m_bFrameChanged) pDriver->WindowStyleChanged(hWnd, p->m_dwStyle, p->m_dwExStyle);
  if (c.m_bMoved || c.m_bSized) pDriver->WindowMoved(hWnd, p->m_rcWindow);
  if (c.VisibilityChanged()) pDriver->WindowShown(hWnd, c.m_bNowVisible);
  if ((uFlags & SWP_NOZORDER) == 0 && hWndInsertAfter != HWND_BOTTOM) pDriver->WindowRaised(hWnd);
}

// What was and is now covered repaints; SWP_NOREDRAW spares all but a window
// that just appeared.
void InvalidateForChange(WindowObject* p, const PosChange& c, UINT uFlags) {
  // Any call without SWP_NOZORDER counts as a change, whether or not the order really became
  // different.
  const bool bChanged = c.m_bMoved || c.m_bSized || c.m_bFrameChanged || c.VisibilityChanged() ||
                        (uFlags & SWP_NOZORDER) == 0;
  const bool bAppeared = c.m_bNowVisible && !c.m_bWasVisible;
  if (((uFlags & SWP_NOREDRAW) == 0 && bChanged) || bAppeared) InvalidateAfterChange(p, c.m_rcOld, c.m_bWasVisible);
}

// A top-level window that hides gives up activation, one that appears takes
// it (unless SWP_NOACTIVATE or disabled); a child that hides gives the focus
// it holds (or one of its children holds) to its parent.
void FollowVisibility(WindowObject* p, const PosChange& c, UINT uFlags) {
  HWND hWnd = p->m_hWnd;
  if (p->IsTopLevel()) {
    if (c.m_bWasVisible && !c.m_bNowVisible) {
      LeaveActive(p);
    } else if (!c.m_bWasVisible && c.m_bNowVisible && (uFlags & SWP_NOACTIVATE) == 0 &&
               (p->m_dwStyle & WS_DISABLED) == 0) {
      // Reached only when the window goes from hidden to visible. ShowWindow therefore activates
      // an already visible window itself.
      SetActiveWindow(hWnd);
    }
  } else if (c.m_bWasVisible && !c.m_bNowVisible) {
    ThreadState& ts = CurrentThread();
    if (ts.m_hFocus != nullptr && (ts.m_hFocus == hWnd || IsChild(hWnd, ts.m_hFocus)))
      SetFocus(p->m_pParent->m_hWnd);
  }
}

}  // namespace
}  // namespace core

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags) {
  WindowRef p = LocalWindow(hWnd);
  if (!p) return FALSE;
  // Placement, driver and invalid areas are all settled before the first message, so a handler
  // that queries the window or calls back in here finds the new state.
  const PosChange change = ApplyPlacement(p.get(), hWndInsertAfter, x, y, cx, cy, uFlags);
  TellDriver(p.get(), change, hWndInsertAfter, uFlags);
  InvalidateForChange(p.get(), change, uFlags);
  // The window hears of it last; a handler may destroy it.
  if (change.m_bClientChanged) {
    SendSize(p.get(), SIZE_RESTORED);
    // Still a success: the placement was carried out before the handler destroyed the window.
    if (p->m_bDestroyed) return TRUE;
  }
  if (change.OriginMoved(p.get())) {
    SendMove(p.get());
    if (p->m_bDestroyed) return TRUE;
  }
  FollowVisibility(p.get(), change, uFlags);
  return TRUE;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  WindowRef p = LocalWindow(hWnd);
  if (!p) return FALSE;
  // This is the window's own bit and leaves out its ancestors: a child with WS_VISIBLE inside a
  // hidden parent counts as visible here.
  const BOOL bWasVisible = (p->m_dwStyle & WS_VISIBLE) != 0 ? TRUE : FALSE;
  Driver* pDriver = CurrentDriver();
  switch (nCmdShow) {
    case SW_HIDE:
      if (!bWasVisible) return FALSE;
      // Sent while the old visibility still holds; the style bit changes in the SetWindowPos call
      // that follows.
      CallProc(p.get(), WM_SHOWWINDOW, FALSE, 0);
      if (p->m_bDestroyed) return TRUE;
      SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (p->IsChild()) return bWasVisible;
      // Nobody would minimize it: it goes on as it is.
      if (!p->m_bMinimized && pDriver != nullptr && !pDriver->CanMinimize(hWnd)) return bWasVisible;
      if (!bWasVisible) {
        CallProc(p.get(), WM_SHOWWINDOW, TRUE, 0);
        if (p->m_bDestroyed) return FALSE;
        // A hidden window is shown first, without activation, since it would have to give that up
        // again at once.
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (p->m_bDestroyed) return FALSE;
      }
      // Tested after the show, whose handlers may have minimized the window too. WM_SIZE with
      // SIZE_MINIMIZED is thus sent only on the actual transition.
      if (p->m_bMinimized) return bWasVisible;
      p->m_bMinimized = true;
      if (pDriver != nullptr) pDriver->WindowMinimized(hWnd, true);
      LeaveActive(p.get());
      // LeaveActive has run handlers, so the window may be gone by now.
      if (!p->m_bDestroyed) SendSize(p.get(), SIZE_MINIMIZED);
      return bWasVisible;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_SHOWMAXIMIZED:
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: {
      const bool bActivate = nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE;
      if (!bWasVisible) {
        CallProc(p.get(), WM_SHOWWINDOW, TRUE, 0);
        if (p->m_bDestroyed) return FALSE;
        // A window that is still minimized is shown without activation; if the command also
        // restores it, activation follows further down.
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                         (bActivate && !p->m_bMinimized ? 0 : SWP_NOACTIVATE));
        if (p->m_bDestroyed) return FALSE;
      }
      // The other show commands leave a minimized window minimized.
      const bool bRestore = nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOWDEFAULT ||
                            nCmdShow == SW_SHOWMAXIMIZED;
      if (p->m_bMinimized && bRestore) {
        p->m_bMinimized = false;
        if (pDriver != nullptr) pDriver->WindowMinimized(hWnd, false);
        // Minimizing left m_rcWindow alone, so this reports the client size from that same
        // rectangle.
        SendSize(p.get(), SIZE_RESTORED);
        if (p->m_bDestroyed) return bWasVisible;
        // The rectangle did not change, so nothing else would mark the contents for repainting.
        RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        if (bActivate) SetActiveWindow(hWnd);
      } else if (bWasVisible && bActivate && p->IsTopLevel() && !p->m_bMinimized) {
        // For a window that was visible all along. One that just appeared was activated by
        // SetWindowPos, and showing a child does not activate its top-level window.
        SetActiveWindow(hWnd);
      }
      return bWasVisible;
    }
    default:
      return bWasVisible;
  }
}

BOOL BringWindowToTop(HWND hWnd) {
  // Restacks without activating, even though SWP_NOACTIVATE is not given: SetWindowPos activates a
  // window only when it appears.
  return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HWND GetActiveWindow() { return CurrentThread().m_hActive; }

HWND SetActiveWindow(HWND hWnd) {
  ThreadState& ts = CurrentThread();
  HWND hOld = ts.m_hActive;
  if (hWnd != nullptr) {
    WindowRef p = LocalWindow(hWnd);
    if (!p) return nullptr;
    // A child's handle stands for its top-level window, so the active window is a top-level one.
    hWnd = TopLevelOf(p.get())->m_hWnd;
  }
  if (hWnd == hOld) return hOld;
  WindowRef pNew = Lookup(hWnd);
  if (pNew && ((pNew->m_dwStyle & WS_DISABLED) != 0 || pNew->m_bDestroying)) return nullptr;
  // Stored before any message goes out, so handlers on both sides already see the new active
  // window.
  ts.m_hActive = hWnd;
  if (WindowRef pOld = LocalWindow(hOld)) {
    CallProc(pOld.get(), WM_NCACTIVATE, FALSE, 0);
    if (!pOld->m_bDestroyed) CallProc(pOld.get(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hWnd));
  }
  // The old window's handlers may have destroyed the new window or activated another one; in that
  // case this activation is dropped.
  if (pNew && !pNew->m_bDestroyed && ts.m_hActive == hWnd) {
    {
      // The lock ends with this block. The handlers called below may restack windows, which takes
      // the same non-recursive mutex.
      std::lock_guard<std::mutex> lock(TableMutex());
      RaiseTopLevelLocked(pNew.get());
    }
    if (Driver* pDriver = CurrentDriver()) pDriver->WindowRaised(hWnd);
    CallProc(pNew.get(), WM_NCACTIVATE, TRUE, 0);
    if (!pNew->m_bDestroyed)
      CallProc(pNew.get(), WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(hOld));
  }
  return hOld;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }
// A null result from SetActiveWindow can also mean that no window was active before, so the
// outcome is checked against the active window.
BOOL SetForegroundWindow(HWND hWnd) { return SetActiveWindow(hWnd) != nullptr || GetActiveWindow() == hWnd; }

BOOL GetWindowRect(HWND hWnd, RECT* pRect) {
  if (pRect == nullptr) return FALSE;
  WindowRef p = Lookup(hWnd);
  if (!p) return FALSE;
  RECT rc = p->m_rcWindow;
  // A child's rectangle is stored relative to its parent's client area: left 10 in a parent whose
  // client starts at screen x 104 gives 114.
  if (p->IsChild()) {
    const POINT pt = ClientOriginOnScreen(p->m_pParent);
    rc.left += pt.x;
    rc.right += pt.x;
    rc.top += pt.y;
    rc.bottom += pt.y;
  }
  *pRect = rc;
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, RECT* pRect) {
  if (pRect == nullptr) return FALSE;
  WindowRef p = Lookup(hWnd);
  if (!p) return FALSE;
  *pRect = p->ClientRect();
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* pPoint) {
  if (pPoint == nullptr) return FALSE;
  WindowRef p = Lookup(hWnd);
  if (!p) return FALSE;
  const POINT pt = ClientOriginOnScreen(p.get());
  pPoint->x += pt.x;
  pPoint->y += pt.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, POINT* pPoint) {
  if (pPoint == nullptr) return FALSE;
  WindowRef p = Lookup(hWnd);
  if (!p) return FALSE;
  const POINT pt = ClientOriginOnScreen(p.get());
  pPoint->x -= pt.x;
  pPoint->y -= pt.y;
  return TRUE;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, POINT* pPoints, UINT nCount) {
  POINT ptFrom{0, 0};
  POINT ptTo{0, 0};
  // A null window stands for the screen, with origin (0, 0). A bad handle returns before any point
  // is touched.
  if (hWndFrom != nullptr && !ClientToScreen(hWndFrom, &ptFrom)) return 0;
  if (hWndTo != nullptr && !ClientToScreen(hWndTo, &ptTo)) return 0;
  // Example: from a client origin of (100, 50) to one of (30, 70) the shift is (70, -20), so (5,
  // 5) becomes (75, -15).
  const int dx = ptFrom.x - ptTo.x;
  const int dy = ptFrom.y - ptTo.y;
  for (UINT i = 0; pPoints != nullptr && i < nCount; ++i) {
    pPoints[i].x += dx;
    pPoints[i].y += dy;
  }
  // The shift is packed as two 16-bit halves, -20 as 0xFFEC. Two windows with the same origin also
  // give 0, so 0 alone does not prove failure.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(RECT* pRect, DWORD dwStyle, BOOL, DWORD dwExStyle) {
  if (pRect == nullptr) return FALSE;
  // Uses the same FrameInsets as SWP_FRAMECHANGED. With insets of 4, 23, 4 and 4, a client of (0,
  // 0, 200, 100) grows to (-4, -23, 204, 104).
  const RECT ins = FrameInsets(dwStyle, dwExStyle, (dwStyle & WS_CHILD) != 0);
  pRect->left -= ins.left;
  pRect->top -= ins.top;
  pRect->right += ins.right;
  pRect->bottom += ins.bottom;
  return TRUE;
}

namespace core {
namespace {

// The deepest visible child of p (whose client holds ptClient) under the
// point, or p itself. Disabled children are looked through.
WindowObject* DeepestChildAt(WindowObject* p, POINT ptClient, bool bSkipDisabled) {
  // Children are tried front to back and the first hit settles it; siblings behind that one are
  // not considered.
  for (WindowObject* pKid : p->m_aChildren) {
    if ((pKid->m_dwStyle & WS_VISIBLE) == 0 || pKid->m_bDestroyed) continue;
    const RECT& rc = pKid->m_rcWindow;
    // Right and bottom edges are outside, so of two children that touch, a point on the shared
    // edge belongs to one only.
    if (ptClient.x < rc.left || ptClient.x >= rc.right || ptClient.y < rc.top || ptClient.y >= rc.bottom) continue;
    if (bSkipDisabled && (pKid->m_dwStyle & WS_DISABLED) != 0) continue;
    // Converts to the child's own client coordinates: x 50 over a child at left 20 with a left
    // inset of 2 becomes 28.
    const POINT ptKid{ptClient.x - rc.left - pKid->m_rcInsets.left, ptClient.y - rc.top - pKid->m_rcInsets.top};
    const RECT rcClient = pKid->ClientRect();
    if (ptKid.x >= 0 && ptKid.y >= 0 && ptKid.x < rcClient.right && ptKid.y < rcClient.bottom)
      return DeepestChildAt(pKid, ptKid, bSkipDisabled);
    // The point lies on the child's frame, where none of its own children can be.
    return pKid;
  }
  return p;
}

}  // namespace

WindowObject* WindowAtScreenPoint(POINT pt, bool bSkipDisabled) {
  WindowObject* pTop = nullptr;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    for (WindowObject* p : TopLevelsLocked()) {
      // Minimizing does not change the stored rectangle, so a minimized window has to be skipped
      // explicitly or it would still catch points.
      if ((p->m_dwStyle & WS_VISIBLE) == 0 || p->m_bMinimized || p->m_bDestroyed) continue;
      const RECT& rc = p->m_rcWindow;
      if (pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom) {
        pTop = p;
        break;
      }
    }
  }
  if (pTop == nullptr) return nullptr;
  const POINT ptClient{pt.x - pTop->m_rcWindow.left - pTop->m_rcInsets.left,
                       pt.y - pTop->m_rcWindow.top - pTop->m_rcInsets.top};
  const RECT rcClient = pTop->ClientRect();
  if (ptClient.x < 0 || ptClient.y < 0 || ptClient.x >= rcClient.right || ptClient.y >= rcClient.bottom)
    return pTop;
  // bSkipDisabled applies to children only; a disabled top-level window is still returned.
  return DeepestChildAt(pTop, ptClient, bSkipDisabled);
}

}  // namespace core

HWND WindowFromPoint(POINT ptScreen) {
  WindowObject* p = WindowAtScreenPoint(ptScreen, true);
  return p != nullptr ? p->m_hWnd : nullptr;
}

HWND ChildWindowFromPoint(HWND hWndParent, POINT ptClient) {
  WindowRef p = Lookup(hWndParent);
  if (!p) return nullptr;
  const RECT rc = p->ClientRect();
  if (ptClient.x < rc.left || ptClient.y < rc.top || ptClient.x >= rc.right || ptClient.y >= rc.bottom)
    return nullptr;
  std::lock_guard<std::mutex> lock(TableMutex());
  // Looks at direct children only and, unlike WindowFromPoint, also returns hidden and disabled
  // ones.
  for (WindowObject* pKid : p->m_aChildren) {
    const RECT& r = pKid->m_rcWindow;
    if (ptClient.x >= r.left && ptClient.x < r.right && ptClient.y >= r.top && ptClient.y < r.bottom)
      return pKid->m_hWnd;
  }
  return hWndParent;
}
