// Window creation and destruction, the tree, ids, text, window longs and
// lookups. Placement and visibility live in window_pos.cpp.
#include "platform/core/window.h"

#include <algorithm>
#include <cstring>

#include "platform/core/core_state.h"
#include "platform/core/foreign_windows.h"
#include "platform/core/input.h"
#include "platform/core/message_queue.h"
#include "platform/core/paint.h"
#include "platform/core/text_copy.h"

namespace core {
namespace {

// One hook for the process, null for none. CreateWindowExA calls it when the window is in the tree
// but has received no message yet.
WindowCreateHook g_pfnCreateHook = nullptr;

// The owner thread's window, or null (wrong thread, dead handle).
WindowRef LocalWindow(HWND hWnd) {
  WindowRef p = Lookup(hWnd);
  if (p && p->m_nThreadId != CurrentThread().m_nThreadId) return nullptr;
  return p;
}

// The caller holds TableMutex. This form exists apart from Unlink so that SetParent can detach and
// attach under a single lock. A window without a parent is left as it is.
void UnlinkLocked(WindowObject* pWindow) {
  if (WindowObject* pParent = pWindow->m_pParent) {
    auto& kids = pParent->m_aChildren;
    kids.erase(std::remove(kids.begin(), kids.end(), pWindow), kids.end());
    pWindow->m_pParent = nullptr;
  }
}

void Unlink(WindowObject* pWindow) {
  std::lock_guard<std::mutex> lock(TableMutex());
  UnlinkLocked(pWindow);
}

// Parents come before their children, siblings in list order: A with children B and C, where B
// holds D, gives A, B, D, C. It collects handles and not pointers, so that callers can look each
// one up again after handlers have run.
void CollectPreOrder(WindowObject* pWindow, std::vector<HWND>* pOut) {
  pOut->push_back(pWindow->m_hWnd);
  for (WindowObject* pChild : pWindow->m_aChildren) CollectPreOrder(pChild, pOut);
}

// Marks the whole subtree before its handlers run. From then on DestroyWindow and SetTimer refuse
// these windows, and CreateWindowExA refuses them as parents.
void MarkDestroying(WindowObject* pWindow) {
  pWindow->m_bDestroying = true;
  for (WindowObject* pChild : pWindow->m_aChildren) MarkDestroying(pChild);
}

// WM_NCDESTROY children first, then the handle dies.
void FinalDestroy(HWND hWnd) {
  // p is still used after RemoveWindow below, for the surface given to the driver, so this
  // reference has to last until the function returns.
  WindowRef p = Lookup(hWnd);
  if (!p || p->m_bDestroyed) return;
  std::vector<HWND> aKids;
  // Works on a copy because each child unlinks itself from m_aChildren while it is destroyed,
  // which would upset a loop over the list itself.
  for (WindowObject* pChild : p->m_aChildren) aKids.push_back(pChild->m_hWnd);
  for (HWND hKid : aKids) FinalDestroy(hKid);
  // Timers go before the last message; a window marked as destroying cannot get new ones, since
  // SetTimer turns it down.
  KillWindowTimers(hWnd);
  ForgetWindowInput(p.get());
  CallProc(p.get(), WM_NCDESTROY, 0, 0);
  // Set after WM_NCDESTROY has returned, so IsWindow still answers TRUE inside that handler. The
  // flag also makes a second FinalDestroy return at once.
  p->m_bDestroyed = true;
  ValidateWindow(p.get(), nullptr);
  // Children a handler created during destruction go with their parent.
  while (!p->m_aChildren.empty()) {
    WindowObject* pKid = p->m_aChildren.front();
    FinalDestroy(pKid->m_hWnd);
    // FinalDestroy returns early for a child whose handle is dead or which is already destroyed,
    // and then the child stays at the front. Unlinking it here lets the loop end.
    if (!p->m_aChildren.empty() && p->m_aChildren.front() == pKid) Unlink(pKid);
  }
  Unlink(p.get());
  const bool bTop = p->IsTopLevel();
  // Messages are purged after the last handler has run, so that those posted during destruction go
  // too.
  PurgeWindowMessages(hWnd);
  RemoveWindow(hWnd);
  if (bTop) {
    if (Driver* pDriver = CurrentDriver())
      pDriver->WindowDestroyed(hWnd, p->m_bEverShown ? p->m_pSurface.get() : nullptr);
  }
}

}  // namespace
}  // namespace core

using namespace core;

void SetWindowCreateHook(WindowCreateHook pfnHook) { g_pfnCreateHook = pfnHook; }

namespace core {
namespace {

// The parent a new window names: null for a top-level window without an
// owner; fails (false) for a dead or foreign parent, or a child without one.
bool ResolveParent(HWND hWndParent, bool bChild, WindowRef* pParent) {
  if (hWndParent != nullptr) {
    *pParent = LocalWindow(hWndParent);
    // A parent that is already being destroyed is refused as well. With a null hWndParent,
    // *pParent is left untouched and stays empty in the caller.
    return *pParent && !(*pParent)->m_bDestroying;
  }
  return !bChild;
}

// The window object with its class, styles, thread and first rectangle;
// not in the handle table yet.
std::shared_ptr<WindowObject> MakeWindowObject(const std::shared_ptr<const WindowClass>& pClass, DWORD dwExStyle,
                                               DWORD dwStyle, HMENU hMenu, HINSTANCE hInstance, int* px, int* py,
                                               int* pnWidth, int* pnHeight) {
  ThreadState& ts = CurrentThread();
  const bool bChild = (dwStyle & WS_CHILD) != 0;
  auto p = std::make_shared<WindowObject>();
  p->m_pClass = pClass;
  p->m_pfnProc = pClass->m_pfnProc;
  p->m_dwStyle = dwStyle & ~WS_VISIBLE;  // shown after WM_CREATE
  p->m_dwExStyle = dwExStyle;
  // For a child the menu argument carries its id, the one GetDlgItem compares. A top-level window
  // starts with id 0.
  p->m_nId = bChild ? reinterpret_cast<UINT_PTR>(hMenu) : 0;
  p->m_hInstance = hInstance;
  // Extra bytes are kept in 8-byte slots, rounded up, with at least 24 bytes: 0 requested bytes
  // give (24 + 7) / 8 = 3 slots, 30 give 37 / 8 = 4. They start as zero.
  p->m_aExtra.assign(static_cast<size_t>(std::max(pClass->m_cbWndExtra, 24) + 7) / 8, 0);
  p->m_pThread = &ts;
  p->m_pQueue = ts.m_pQueue;
  p->m_nThreadId = ts.m_nThreadId;
  p->m_rcInsets = FrameInsets(p->m_dwStyle, dwExStyle, bChild);
  // CW_USEDEFAULT: top-level windows at (40, 40), 400 x 300; children empty.
  int& x = *px;
  // The references write the resolved position back to the caller, which copies it into the
  // creation record.
  int& y = *py;
  // For a top-level window the default in x replaces y too, whatever y held; likewise a default
  // width replaces the height. A default given in y alone becomes 0.
  if (!bChild && x == CW_USEDEFAULT) x = y = 40;
  if (*pnWidth == CW_USEDEFAULT) {
    *pnWidth = bChild ? 0 : 400;
    *pnHeight = bChild ? 0 : 300;
  }
  if (y == CW_USEDEFAULT) y = 0;
  // A negative size counts as empty: x = 40 with width -5 gives left = right = 40.
  p->m_rcWindow = RECT{x, y, x + std::max(0, *pnWidth), y + std::max(0, *pnHeight)};
  return p;
}

// Children go to the bottom of their parent's children; top-level windows
// to the top, owned by their parent's top-level window. The first top-level
// window's thread takes the driver's input.
void LinkIntoTree(WindowObject* p, WindowObject* pParent, bool bChild) {
  if (bChild) {
    std::lock_guard<std::mutex> lock(TableMutex());
    p->m_pParent = pParent;
    pParent->m_aChildren.push_back(p);
  } else {
    // The named parent may itself be a child; the owner is then the top-level window above it.
    // Naming a button inside a dialog makes the dialog the owner.
    if (pParent != nullptr) p->m_hOwner = TopLevelOf(pParent)->m_hWnd;
    std::lock_guard<std::mutex> lock(TableMutex());
    RaiseTopLevelLocked(p);
  }
  if (!bChild && !InputQueue()) SetInputQueue(CurrentThread().m_pQueue);
}

// WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then WM_SIZE and WM_MOVE. False
// when a handler refused or destroyed the window (it is gone then).
bool RunCreationMessages(WindowObject* p, CREATESTRUCTA* pcs) {
  // Any handler may destroy the window, so m_bDestroyed is tested after each message before the
  // next is sent. The caller must hold a reference, because p is read even then.
  HWND hWnd = p->m_hWnd;
  if (CallProc(p, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(pcs)) == 0) {
    if (!p->m_bDestroyed) {
      // A refusal at WM_NCCREATE skips DestroyWindow: the window gets WM_NCDESTROY but no
      // WM_DESTROY. A -1 from WM_CREATE takes the full path instead and sends both.
      MarkDestroying(p);
      FinalDestroy(hWnd);
    }
    return false;
  }
  if (p->m_bDestroyed) return false;
  // A scratch copy: what the handler writes into it is not read back, and the frame keeps the
  // insets computed from the styles.
  RECT rcCalc = p->m_rcWindow;
  CallProc(p, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rcCalc));
  if (p->m_bDestroyed) return false;
  if (CallProc(p, WM_CREATE, 0, reinterpret_cast<LPARAM>(pcs)) == -1 || p->m_bDestroyed) {
    if (!p->m_bDestroyed) DestroyWindow(hWnd);
    return false;
  }
  p->m_bCreated = true;
  CallProc(p, WM_SIZE, SIZE_RESTORED,
           MAKELPARAM(static_cast<WORD>(p->ClientWidth()), static_cast<WORD>(p->ClientHeight())));
  if (p->m_bDestroyed) return false;
  // WM_MOVE reports the client area's corner and not the window's: a window at (40, 40) with
  // insets of 4 and 23 reports (44, 63).
  POINT ptClient{p->m_rcWindow.left + p->m_rcInsets.left, p->m_rcWindow.top + p->m_rcInsets.top};
  CallProc(p, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(ptClient.x), static_cast<WORD>(ptClient.y)));
  return !p->m_bDestroyed;
}

}  // namespace
}  // namespace core

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR pszClassName, LPCSTR pszWindowName, DWORD dwStyle, int x, int y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID pParam) {
  // Classes are found by name alone; an integer atom in place of the string is refused.
  if (pszClassName == nullptr || IS_INTRESOURCE(pszClassName)) return nullptr;
  auto pClass = FindClass(pszClassName);
  if (!pClass) return nullptr;
  const bool bChild = (dwStyle & WS_CHILD) != 0;
  WindowRef pParent;
  if (!ResolveParent(hWndParent, bChild, &pParent)) return nullptr;
  // Added before the object is made, because the frame insets, the stored style and the creation
  // record are all taken from this value.
  if (!bChild && (dwStyle & WS_POPUP) == 0) dwStyle |= WS_CAPTION | WS_CLIPSIBLINGS;  // overlapped

  auto p = MakeWindowObject(pClass, dwExStyle, dwStyle, hMenu, hInstance, &x, &y, &nWidth, &nHeight);
  // The window enters the handle table before the tree, since the tree's users hand out m_hWnd. A
  // failure here leaves nothing to unlink.
  if (AddWindow(p) == nullptr) return nullptr;
  HWND hWnd = p->m_hWnd;
  p->m_bNcDirty = p->m_rcInsets.top != 0 || p->m_rcInsets.left != 0;
  LinkIntoTree(p.get(), pParent.get(), bChild);

  // The record carries the sizes after CW_USEDEFAULT.
  CREATESTRUCTA cs{};
  cs.lpCreateParams = pParam;
  cs.hInstance = hInstance;
  cs.hMenu = hMenu;
  // The parent as the caller passed it, even where the owner became the top-level window above it.
  cs.hwndParent = hWndParent;
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.style = static_cast<LONG>(dwStyle);
  cs.lpszName = pszWindowName;
  cs.lpszClass = pszClassName;
  cs.dwExStyle = dwExStyle;
  if (g_pfnCreateHook != nullptr) g_pfnCreateHook(hWnd, &cs);

  if (!bChild) {
    // The driver learns of a top-level window before the first message, so handlers already run
    // with it known there. The style passed lacks WS_VISIBLE.
    if (Driver* pDriver = &GetDriver()) pDriver->WindowCreated(hWnd, p->m_rcWindow, p->m_dwStyle, dwExStyle);
  }
  if (!RunCreationMessages(p.get(), &cs)) return nullptr;
  // Tests the argument and not the object, whose copy had the bit removed. Showing may run
  // handlers that destroy the window, hence the check that follows.
  if ((dwStyle & WS_VISIBLE) != 0) ShowWindow(hWnd, SW_SHOW);
  if (p->m_bDestroyed) return nullptr;
  return hWnd;
}

// Works for the owner thread alone. WM_DESTROY goes down the tree and WM_NCDESTROY comes back up:
// for P with child C the order is WM_DESTROY to P and C, then WM_NCDESTROY to C and P.
BOOL DestroyWindow(HWND hWnd) {
  WindowRef p = LocalWindow(hWnd);
  if (!p || p->m_bDestroying) return FALSE;
  ThreadState& ts = CurrentThread();

  // Owned top-level windows go first.
  std::vector<HWND> aOwned;
  // Handles are gathered under the lock and destroyed after it is released, because destruction
  // runs handlers and takes TableMutex again.
  if (p->IsTopLevel()) {
    std::lock_guard<std::mutex> lock(TableMutex());
    for (WindowObject* pTop : TopLevelsLocked())
      if (pTop->m_hOwner == hWnd && pTop->m_nThreadId == ts.m_nThreadId) aOwned.push_back(pTop->m_hWnd);
  }
  for (HWND hOwned : aOwned) DestroyWindow(hOwned);
  // A handler of an owned window may have started destroying this one meanwhile.
  if (p->m_bDestroying) return FALSE;

  // Comes before hiding and focus changes, so that a handler they run cannot start a second
  // destruction.
  MarkDestroying(p.get());
  // Hide it (without messages) so that what lay beneath repaints.
  if ((p->m_dwStyle & WS_VISIBLE) != 0) {
    const RECT rcOld = p->m_rcWindow;
    p->m_dwStyle &= ~WS_VISIBLE;
    if (p->IsChild()) {
      InvalidateAfterChange(p.get(), rcOld, true);
    } else if (Driver* pDriver = CurrentDriver()) {
      pDriver->WindowShown(hWnd, false);
    }
  }
  // Focus, capture and activation leave the dying windows.
  if (ts.m_hFocus != nullptr && (ts.m_hFocus == hWnd || IsChild(hWnd, ts.m_hFocus))) {
    // Focus passes to the parent of a child unless that parent is dying too; otherwise it is
    // cleared without calling SetFocus.
    HWND hNew = p->IsChild() && !p->m_pParent->m_bDestroying ? p->m_pParent->m_hWnd : nullptr;
    if (hNew != nullptr) {
      SetFocus(hNew);
    } else {
      ts.m_hFocus = nullptr;
    }
  }
  if (ts.m_hCapture != nullptr && (ts.m_hCapture == hWnd || IsChild(hWnd, ts.m_hCapture))) ReleaseCapture();
  if (ts.m_hActive == hWnd) {
    ts.m_hActive = nullptr;
    // Activation goes to the owner if it is visible and enabled, otherwise to the frontmost
    // visible, enabled window of this thread that is not being destroyed. The lock ends with the
    // block, so SetActiveWindow runs without it.
    HWND hNext = p->m_hOwner;
    if (hNext == nullptr || !IsWindowVisible(hNext) || !IsWindowEnabled(hNext)) {
      hNext = nullptr;
      std::lock_guard<std::mutex> lock(TableMutex());
      for (WindowObject* pTop : TopLevelsLocked()) {
        if (pTop != p.get() && pTop->m_nThreadId == ts.m_nThreadId && !pTop->m_bDestroying &&
            (pTop->m_dwStyle & WS_VISIBLE) != 0 && (pTop->m_dwStyle & WS_DISABLED) == 0) {
          hNext = pTop->m_hWnd;
          break;
        }
      }
    }
    if (hNext != nullptr) SetActiveWindow(hNext);
  }

  // WM_DESTROY parents first.
  std::vector<HWND> aAll;
  CollectPreOrder(p.get(), &aAll);
  for (HWND h : aAll) {
    // Looked up afresh, because an earlier WM_DESTROY handler may already have ended this window.
    WindowRef pw = Lookup(h);
    if (pw && !pw->m_bDestroyed) CallProc(pw.get(), WM_DESTROY, 0, 0);
  }
  FinalDestroy(hWnd);
  return TRUE;
}

// Foreign handles are answered by the foreign window list, and by FALSE where there is none. An
// own window counts until its WM_NCDESTROY handler has returned.
BOOL IsWindow(HWND hWnd) {
  if (IsForeignHandle(hWnd)) {
    ForeignWindows* pForeign = CurrentForeignWindows(false);
    return pForeign != nullptr ? pForeign->IsForeignWindow(hWnd) : FALSE;
  }
  WindowRef p = Lookup(hWnd);
  return p && !p->m_bDestroyed ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
  WindowRef p = Lookup(hWnd);
  return p && IsVisibleChain(p.get()) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  WindowRef p = Lookup(hWnd);
  return p && (p->m_dwStyle & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// The result is the former disabled state and not success: TRUE means that the window was disabled
// before.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  WindowRef p = LocalWindow(hWnd);
  if (!p) return FALSE;
  const BOOL bWasDisabled = (p->m_dwStyle & WS_DISABLED) != 0 ? TRUE : FALSE;
  // No change, no message: enabling a window that is not disabled compares true with true and
  // returns FALSE here.
  if ((bEnable != FALSE) == (bWasDisabled == FALSE)) return bWasDisabled;
  ThreadState& ts = CurrentThread();
  if (bEnable) {
    p->m_dwStyle &= ~WS_DISABLED;
  } else {
    p->m_dwStyle |= WS_DISABLED;
    // Focus is taken from the window and from its descendants alike, whereas capture is released
    // just when the window itself holds it.
    if (ts.m_hFocus == hWnd || (ts.m_hFocus != nullptr && IsChild(hWnd, ts.m_hFocus))) SetFocus(nullptr);
    if (ts.m_hCapture == hWnd) ReleaseCapture();
  }
  CallProc(p.get(), WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return bWasDisabled;
}

BOOL IsIconic(HWND hWnd) {
  WindowRef p = Lookup(hWnd);
  return p && p->m_bMinimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND) { return FALSE; }

// True at any depth, but a window is not its own child, and owners are not followed. It takes
// TableMutex, so a caller must not hold that lock.
BOOL IsChild(HWND hWndParent, HWND hWnd) {
  std::lock_guard<std::mutex> lock(TableMutex());
  WindowObject* pParent = LookupLocked(hWndParent);
  WindowObject* p = LookupLocked(hWnd);
  if (pParent == nullptr || p == nullptr) return FALSE;
  for (; p->IsChild(); p = p->m_pParent)
    if (p->m_pParent == pParent) return TRUE;
  return FALSE;
}

HWND GetParent(HWND hWnd) {
  WindowRef p = Lookup(hWnd);
  if (!p) return nullptr;
  std::lock_guard<std::mutex> lock(TableMutex());
  if (p->IsChild()) return p->m_pParent->m_hWnd;
  // Only a popup reports its owner here. An overlapped window answers null even when it has one;
  // GetWindow with GW_OWNER tells.
  if ((p->m_dwStyle & WS_POPUP) != 0) return p->m_hOwner;
  return nullptr;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  WindowRef p = LocalWindow(hWndChild);
  if (!p || !p->IsChild()) return nullptr;
  WindowRef pNew = LocalWindow(hWndNewParent);
  // Moving a window into itself or one of its descendants would close the tree into a loop, and
  // walks up or down it would not end.
  if (!pNew || pNew.get() == p.get() || IsChild(hWndChild, hWndNewParent)) return nullptr;
  HWND hOld = p->m_pParent->m_hWnd;
  const bool bVisible = (p->m_dwStyle & WS_VISIBLE) != 0;
  const RECT rcOld = p->m_rcWindow;
  // Hidden for the moment, so that the old parent repaints the area the window covered. The bit
  // returns once the window hangs under the new parent.
  if (bVisible) {
    p->m_dwStyle &= ~WS_VISIBLE;
    InvalidateAfterChange(p.get(), rcOld, true);
  }
  {
    // One step for other threads: never seen without a parent.
    std::lock_guard<std::mutex> lock(TableMutex());
    UnlinkLocked(p.get());
    p->m_pParent = pNew.get();
    // A moved child goes to the front of its new siblings, while a newly created one is added at
    // the back.
    pNew->m_aChildren.insert(pNew->m_aChildren.begin(), p.get());
  }
  if (bVisible) {
    p->m_dwStyle |= WS_VISIBLE;
    InvalidateAfterChange(p.get(), p->m_rcWindow, false);
  }
  return hOld;
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
  std::lock_guard<std::mutex> lock(TableMutex());
  WindowObject* p = LookupLocked(hWnd);
  if (p == nullptr) return nullptr;
  if (uCmd == GW_CHILD) return p->m_aChildren.empty() ? nullptr : p->m_aChildren.front()->m_hWnd;
  if (uCmd == GW_OWNER) return p->IsChild() ? nullptr : p->m_hOwner;
  // Siblings are the parent's children, or all top-level windows; the front of the list is the top
  // of the stacking order. Next therefore means one below, and either end answers null.
  const std::vector<WindowObject*>& list = p->IsChild() ? p->m_pParent->m_aChildren : TopLevelsLocked();
  auto it = std::find(list.begin(), list.end(), p);
  if (it == list.end()) return nullptr;
  switch (uCmd) {
    case GW_HWNDFIRST:
      return list.front()->m_hWnd;
    case GW_HWNDLAST:
      return list.back()->m_hWnd;
    case GW_HWNDNEXT:
      return it + 1 == list.end() ? nullptr : (*(it + 1))->m_hWnd;
    case GW_HWNDPREV:
      return it == list.begin() ? nullptr : (*(it - 1))->m_hWnd;
    default:
      return nullptr;
  }
}

HWND GetAncestor(HWND hWnd, UINT uFlags) {
  WindowRef p = Lookup(hWnd);
  if (!p) return nullptr;
  HWND hTop = nullptr;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    if (uFlags == GA_PARENT) return p->IsChild() ? p->m_pParent->m_hWnd : nullptr;
    // Reached for every flag but GA_PARENT, so a flag not handled here also yields the top-level
    // window.
    hTop = TopLevelOf(p.get())->m_hWnd;
  }
  if (uFlags == GA_ROOTOWNER) {
    HWND h = hTop;
    // Owners can be set to any value through GWL_HWNDPARENT, even in a circle; the limit makes the
    // walk end after 64 steps.
    for (int i = 0; i < 64; ++i) {
      WindowRef pOwner = Lookup(GetWindow(h, GW_OWNER));
      if (!pOwner) break;
      h = pOwner->m_hWnd;
    }
    return h;
  }
  return hTop;
}

HWND GetTopWindow(HWND hWnd) {
  if (hWnd == nullptr) {
    std::lock_guard<std::mutex> lock(TableMutex());
    return TopLevelsLocked().empty() ? nullptr : TopLevelsLocked().front()->m_hWnd;
  }
  return GetWindow(hWnd, GW_CHILD);
}

// Null stands for the desktop: GetTopWindow and FindWindowExA take a null window to mean the list
// of top-level windows.
HWND GetDesktopWindow() { return nullptr; }

// Looks at direct children and not deeper; with duplicate ids the first in stacking order wins.
// Ids are compared as int, so one stored as 0xFFFFFFFF matches -1.
HWND GetDlgItem(HWND hDlg, int nId) {
  std::lock_guard<std::mutex> lock(TableMutex());
  WindowObject* p = LookupLocked(hDlg);
  if (p == nullptr) return nullptr;
  for (WindowObject* pKid : p->m_aChildren)
    if (static_cast<int>(pKid->m_nId) == nId && !pKid->m_bDestroyed) return pKid->m_hWnd;
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  WindowRef p = Lookup(hWnd);
  return p && p->IsChild() ? static_cast<int>(p->m_nId) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex) {
  WindowRef p = Lookup(hWnd);
  if (!p) return 0;
  switch (nIndex) {
    case GWL_STYLE:
      // The minimized bit is added from m_bMinimized because it is not kept in m_dwStyle. The cast
      // through LONG extends the sign: a style with the top bit set reads as negative.
      return static_cast<LONG_PTR>(static_cast<LONG>(p->m_dwStyle | (p->m_bMinimized ? WS_MINIMIZE : 0)));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(p->m_dwExStyle));
    case GWL_ID:
      return static_cast<LONG_PTR>(p->m_nId);
    case GWL_USERDATA:
      return p->m_nUserData;
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(p->m_pfnProc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(p->m_hInstance);
    case GWL_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(p->IsChild() ? p->m_pParent->m_hWnd : p->m_hOwner);
    default:
      break;
  }
  // Offsets count bytes and must fall on a slot: with 3 slots, 16 reads slot 2, while 4 and 24
  // answer 0.
  if (nIndex >= 0 && nIndex % 8 == 0 && static_cast<size_t>(nIndex / 8) < p->m_aExtra.size())
    return p->m_aExtra[static_cast<size_t>(nIndex / 8)];
  return 0;
}

// Returns the former value. 0 can also mean that the window belongs to another thread, the index
// is unknown or the change was refused.
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR nValue) {
  WindowRef p = LocalWindow(hWnd);
  if (!p) return 0;
  LONG_PTR nOld = GetWindowLongPtrA(hWnd, nIndex);
  switch (nIndex) {
    case GWL_STYLE: {
      DWORD dwNew = static_cast<DWORD>(nValue);
      // The minimized state cannot be changed here. Dropping the bit also makes it harmless to
      // write back a style just read from a minimized window.
      if ((dwNew & WS_MINIMIZE) != 0) dwNew &= ~WS_MINIMIZE;
      if (p->m_dwStyle == dwNew) return nOld;
      p->m_dwStyle = dwNew;
      if (p->IsTopLevel()) {
        if (Driver* pDriver = CurrentDriver()) pDriver->WindowStyleChanged(hWnd, p->m_dwStyle, p->m_dwExStyle);
      }
      return nOld;
    }
    case GWL_EXSTYLE:
      if (p->m_dwExStyle == static_cast<DWORD>(nValue)) return nOld;
      p->m_dwExStyle = static_cast<DWORD>(nValue);
      if (p->IsTopLevel()) {
        if (Driver* pDriver = CurrentDriver()) pDriver->WindowStyleChanged(hWnd, p->m_dwStyle, p->m_dwExStyle);
      }
      return nOld;
    case GWL_ID:
      p->m_nId = static_cast<UINT_PTR>(nValue);
      return nOld;
    case GWL_USERDATA:
      p->m_nUserData = nValue;
      return nOld;
    case GWL_WNDPROC:
      // A null procedure is refused and the current one stays.
      if (nValue == 0) return 0;
      p->m_pfnProc = reinterpret_cast<WNDPROC>(nValue);
      return nOld;
    case GWL_HINSTANCE:
      p->m_hInstance = reinterpret_cast<HINSTANCE>(nValue);
      return nOld;
    case GWL_HWNDPARENT:
      // A child's parent changes through SetParent, which also moves it between the lists; here
      // just the owner of a top-level window can be set.
      if (p->IsChild()) return 0;
      p->m_hOwner = reinterpret_cast<HWND>(nValue);
      return nOld;
    default:
      break;
  }
  if (nIndex >= 0 && nIndex % 8 == 0 && static_cast<size_t>(nIndex / 8) < p->m_aExtra.size()) {
    p->m_aExtra[static_cast<size_t>(nIndex / 8)] = nValue;
    return nOld;
  }
  return 0;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR pszText) {
  if (!IsWindow(hWnd)) return FALSE;
  // The text goes through the window procedure, so a control can react to it; null is sent as an
  // empty string.
  return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText != nullptr ? pszText : "")) != 0
             ? TRUE
             : FALSE;
}

int GetWindowTextA(HWND hWnd, LPSTR pszBuffer, int nMaxCount) {
  if (pszBuffer == nullptr || nMaxCount <= 0) return 0;
  // Ended first, so that the caller finds an empty string when the window is gone or its handler
  // writes nothing.
  pszBuffer[0] = '\0';
  WindowRef p = Lookup(hWnd);
  if (!p) return 0;
  if (p->m_nThreadId == CurrentThread().m_nThreadId) {
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                         reinterpret_cast<LPARAM>(pszBuffer)));
  }
  // Another thread's window: its stored text, without a message.
  std::lock_guard<std::mutex> lock(TableMutex());
  // The size includes the NUL: "Window" with room for 5 gives "Wind" and the result 4.
  return static_cast<int>(CopyTextToBuffer(p->m_strText, pszBuffer, static_cast<size_t>(nMaxCount)));
}

int GetWindowTextLengthA(HWND hWnd) {
  WindowRef p = Lookup(hWnd);
  if (!p) return 0;
  // Follows the same split as GetWindowTextA, so the length and the text come from the same
  // source.
  if (p->m_nThreadId == CurrentThread().m_nThreadId)
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
  std::lock_guard<std::mutex> lock(TableMutex());
  return static_cast<int>(p->m_strText.size());
}

int GetClassNameA(HWND hWnd, LPSTR pszBuffer, int nMax) {
  if (pszBuffer == nullptr || nMax <= 0) return 0;
  WindowRef p = Lookup(hWnd);
  pszBuffer[0] = '\0';
  if (!p) return 0;
  return static_cast<int>(CopyTextToBuffer(p->m_pClass->m_strName, pszBuffer, static_cast<size_t>(nMax)));
}

HWND FindWindowA(LPCSTR pszClassName, LPCSTR pszWindowName) {
  HWND hWnd = FindWindowExA(nullptr, nullptr, pszClassName, pszWindowName);
  // By title alone, the windows of other programs count too.
  if (hWnd == nullptr && pszClassName == nullptr && pszWindowName != nullptr) {
    // Reached when no own window matched; giving a class name keeps the search within this
    // program.
    if (ForeignWindows* pForeign = CurrentForeignWindows(true)) hWnd = pForeign->FindForeignWindow(pszWindowName);
  }
  return hWnd;
}

HWND FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR pszClassName, LPCSTR pszWindowName) {
  std::lock_guard<std::mutex> lock(TableMutex());
  std::vector<WindowObject*> list;
  if (hWndParent == nullptr) {
    list = TopLevelsLocked();
  } else {
    WindowObject* pParent = LookupLocked(hWndParent);
    if (pParent == nullptr) return nullptr;
    list = pParent->m_aChildren;
  }
  // With a starting sibling, everything up to and including it is skipped. If that handle is not
  // in the list, the search finds nothing.
  bool bStarted = hWndChildAfter == nullptr;
  for (WindowObject* p : list) {
    if (!bStarted) {
      bStarted = p->m_hWnd == hWndChildAfter;
      continue;
    }
    if (p->m_bDestroyed) continue;
    // An integer atom as the class does not filter. Class names compare without case, whereas the
    // title must match the stored text exactly.
    if (pszClassName != nullptr && !IS_INTRESOURCE(pszClassName) && !EqualNoCase(p->m_pClass->m_strName, pszClassName))
      continue;
    if (pszWindowName != nullptr && p->m_strText != pszWindowName) continue;
    return p->m_hWnd;
  }
  return nullptr;
}

BOOL EnumWindows(WNDENUMPROC pfnEnum, LPARAM lParam) {
  if (pfnEnum == nullptr) return FALSE;
  std::vector<HWND> aAll;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    for (WindowObject* p : TopLevelsLocked()) aAll.push_back(p->m_hWnd);
  }
  // The callback runs without the lock, on a copy of the handles. It may therefore create or
  // destroy windows; those destroyed before their turn are skipped.
  for (HWND h : aAll)
    if (IsWindow(h) && !pfnEnum(h, lParam)) return FALSE;
  return TRUE;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC pfnEnum, LPARAM lParam) {
  if (pfnEnum == nullptr) return FALSE;
  std::vector<HWND> aAll;
  {
    WindowRef p = Lookup(hWndParent);
    if (!p) return FALSE;
    std::lock_guard<std::mutex> lock(TableMutex());
    CollectPreOrder(p.get(), &aAll);
    // The walk puts the parent itself first; removing it leaves the descendants at every depth,
    // parents before children.
    aAll.erase(aAll.begin());
  }
  for (HWND h : aAll)
    if (IsWindow(h) && !pfnEnum(h, lParam)) return FALSE;
  return TRUE;
}

LRESULT CallWindowProcA(WNDPROC pfnProc, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (pfnProc == nullptr) return 0;
  return pfnProc(hWnd, uMsg, wParam, lParam);
}

DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* pProcessId) {
  WindowRef p = Lookup(hWnd);
  // All own windows belong to one process, numbered 1; an unknown handle gives 0 for both process
  // and thread.
  if (pProcessId != nullptr) *pProcessId = p ? 1 : 0;
  return p ? p->m_nThreadId : 0;
}
