// CWnd's creation, its default message handlers and its window operations.
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "platform/afx/afx_gdi.h"
#include "platform/afx/wnd.h"
#include "platform/core/component_site.h"
#include "platform/gdi/gdi.h"

// CWnd's own map reflects owner-draw and colour requests to the controls.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  // An object wraps one window at a time. This refusal comes before PreCreateWindow and does not
  // run PostNcDestroy.
  if (m_hWnd != nullptr) return FALSE;
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = nullptr;
  cs.lpCreateParams = lpParam;
  // PreCreateWindow may change any field, so the creation below reads cs and not the parameters. A
  // refusal ends in PostNcDestroy, where an override may delete the object; no member may be
  // touched after it.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // Chosen after PreCreateWindow, so that an override can still name a class. CS_DBLCLKS is what
  // makes Windows send double-click messages.
  if (cs.lpszClass == nullptr) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorA(nullptr, IDC_ARROW));
  // The hook attaches the object while the window is being created, so that it can already handle
  // messages sent during CreateWindowExA, such as WM_CREATE. Creating another window in between
  // would take the hook.
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // If creation failed before any window took the hook, leaving it set would attach this thread's
  // next window to the wrong object.
  AfxUnhookWindowCreate();
  // A failed creation has already detached the object (WM_NCDESTROY).
  return hWnd != nullptr && m_hWnd == hWnd ? TRUE : FALSE;
}

// For a child window the menu parameter carries the control identifier, hence the cast of nID. The
// rectangle's edges become a size: left 10 and right 110 give a width of 100.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, SafeHwnd(pParentWnd),
                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID)), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void*) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateControl(LPCSTR lpszClsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID) {
  if (m_hWnd != nullptr || pParentWnd == nullptr) return FALSE;
  HWND hWnd = CreateComponentWindow(lpszClsid, dwStyle, rect, pParentWnd->m_hWnd, nID);
  if (hWnd == nullptr) return FALSE;
  if (lpszWindowName != nullptr) ::SetWindowTextA(hWnd, lpszWindowName);
  // The component's window exists before the object joins it, so PreCreateWindow is not run and
  // messages sent during creation do not come through this object.
  return SubclassWindow(hWnd);
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // Windows sends WM_DESTROY and WM_NCDESTROY before this returns, so their handlers have already
  // run; keep member access out of the code after it.
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_STYLE));
  // Removal comes first, so a bit named in both masks ends up set. Style 6 with 2 removed and 1
  // added gives 5.
  const DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
  // FALSE also means that nothing had to change; in that case nFlags is not applied either.
  if (dwStyle == dwNew) return FALSE;
  ::SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(dwNew));
  // Windows caches frame data, so a changed border needs SWP_FRAMECHANGED in nFlags to show. The
  // other flags keep size, position, Z order and activation as they are.
  if (nFlags != 0)
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_EXSTYLE));
  const DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
  if (dwStyle == dwNew) return FALSE;
  ::SetWindowLongA(hWnd, GWL_EXSTYLE, static_cast<LONG>(dwNew));
  if (nFlags != 0)
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags); }
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

// Works in the coordinates SetWindowPos expects: the parent's client area for a child, the screen
// for other windows. The screen rectangle is the fallback when there is no usable window to centre
// on.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  RECT rc;
  ::GetWindowRect(m_hWnd, &rc);
  const int w = rc.right - rc.left;
  const int h = rc.bottom - rc.top;
  const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
  const int cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
  RECT rcCenter{0, 0, cxScreen, cyScreen};
  HWND hCenter = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd : nullptr;
  const bool bChild = (GetStyle() & WS_CHILD) != 0;
  if (hCenter == nullptr) hCenter = bChild ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  // A hidden or minimized owner gives no useful position, so the screen is used instead. A child
  // is placed in its parent whatever the parent's state, because its coordinates are relative to
  // it.
  if (hCenter != nullptr && (bChild || (::IsWindowVisible(hCenter) && !::IsIconic(hCenter)))) {
    if (bChild) {
      ::GetClientRect(hCenter, &rcCenter);
    } else {
      ::GetWindowRect(hCenter, &rcCenter);
    }
  }
  // The middle of the target less half the window: a target from 100 to 500 and a width of 200
  // give 300 - 100 = 200.
  int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
  int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
  if (!bChild) {
    // Keep it on the screen.
    if (x + w > cxScreen) x = cxScreen - w;
    if (y + h > cyScreen) y = cyScreen - h;
    // The left and top limits come last so that they win for a window larger than the screen. A
    // width of 2000 on a screen of 1920 first gives x = -80, then 0, which keeps the title bar's
    // start in reach.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::GetWindowText(CString& rString) const {
  // The reported length leaves out the terminator, hence n + 1, and may be larger than the real
  // text. ReleaseBuffer then sets the string's length from the terminator.
  const int n = ::GetWindowTextLengthA(m_hWnd);
  LPSTR p = rString.GetBuffer(n + 1);
  ::GetWindowTextA(m_hWnd, p, n + 1);
  rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  HWND hItem = ::GetDlgItem(m_hWnd, nID);
  const int n = ::GetWindowTextLengthA(hItem);
  LPSTR p = rString.GetBuffer(n + 1);
  ::GetWindowTextA(hItem, p, n + 1);
  rString.ReleaseBuffer();
  return rString.GetLength();
}

// RECT stores left, top and right, bottom as adjacent pairs, so each corner can be converted in
// place as a POINT.
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

// A DC from here or from GetWindowDC must go back through ReleaseDC on the same window; freeing
// the wrapper is a separate matter.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* pDC) {
  if (pDC == nullptr || pDC->m_hDC == nullptr) return 0;
  // The wrapper (a temporary from GetDC) is freed when the loop is idle.
  return ::ReleaseDC(m_hWnd, pDC->m_hDC);
}

// A null pFont sends a null handle, which puts a control back on the system font. The control does
// not take ownership, so the font must outlive its use there.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont != nullptr ? pFont->GetSafeHandle() : nullptr), bRedraw);
}

// Null means that the control has set no font and draws with the system font.
CFont* CWnd::GetFont() const {
  HGDIOBJ hFont = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  return hFont != nullptr ? CFont::FromHandle(hFont) : nullptr;
}

// ---- Default handlers --------------------------------------------------------------
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These handlers ignore their parameters because Default() works on the message as it arrived. An
// override that passes changed values to the base handler therefore does not change the default
// processing.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }

// Menu items are left out because hwndItem then holds a menu handle, not a window to reflect to.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // An owner-drawn control draws itself (its OnChildNotify sees the request).
  if (lpDrawItemStruct != nullptr && lpDrawItemStruct->CtlType != ODT_MENU &&
      ReflectLastMsg(lpDrawItemStruct->hwndItem))
    return;
  Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct != nullptr && lpMeasureItemStruct->CtlType != ODT_MENU) {
    // Unlike the draw request, this structure carries no window handle, so the control is looked
    // up by its identifier.
    HWND hItem = ::GetDlgItem(m_hWnd, static_cast<int>(lpMeasureItemStruct->CtlID));
    if (hItem != nullptr && ReflectLastMsg(hItem)) return;
  }
  Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  LRESULT lResult = 0;
  // The control's answer is returned as it is; the default brush is asked for when no control
  // handled the message.
  if (pWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &lResult)) return reinterpret_cast<HBRUSH>(lResult);
  return reinterpret_cast<HBRUSH>(Default());
}

// ---- Window classes -------------------------------------------------------------------
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static std::mutex s_mutex;
  // Callers keep pointers into these strings, so the set is not freed. Inserting into a std::set
  // does not move its elements, which keeps earlier pointers valid.
  static std::set<std::string>* s_pNames = new std::set<std::string>;
  char sz[128];
  // The name is built from all four traits, so equal traits share one class, while another cursor,
  // brush or icon handle gives a new one.
  std::snprintf(sz, sizeof(sz), "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  std::lock_guard<std::mutex> lock(s_mutex);
  auto it = s_pNames->find(sz);
  if (it != s_pNames->end()) return it->c_str();
  WNDCLASSA wc{};
  wc.style = nClassStyle;
  // This becomes the default processing once a CWnd takes the window over.
  wc.lpfnWndProc = DefWindowProcA;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.hIcon = hIcon;
  wc.lpszClassName = sz;
  WNDCLASSA existing;
  // A class already registered under this name is accepted. A failed registration is not
  // remembered, so the next call tries again.
  if (!GetClassInfoA(nullptr, sz, &existing) && RegisterClassA(&wc) == 0) return nullptr;
  return s_pNames->insert(sz).first->c_str();
}
