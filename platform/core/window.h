// Windows: classes, creation and destruction, the parent/child tree,
// placement, visibility, styles, text and ids. Every call takes any HWND
// value: a destroyed or made-up handle makes it fail (FALSE, 0 or null)
// without touching memory.
#pragma once

#include "platform/base/win_types.h"
#include "platform/core/messages.h"
#include "platform/core/styles.h"

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // A brush, a system colour index + 1, or null for no background.
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
using WNDCLASS = WNDCLASSA;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Class names compare without regard to case. Registering a name twice
// fails (returns 0).
ATOM RegisterClassA(const WNDCLASSA* pClass);
BOOL UnregisterClassA(LPCSTR pszClassName, HINSTANCE hInstance);
BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR pszClassName, WNDCLASSA* pClass);
int GetClassNameA(HWND hWnd, LPSTR pszBuffer, int nMax);

// WM_NCCREATE (FALSE fails), WM_NCCALCSIZE, WM_CREATE (-1 fails), WM_SIZE,
// WM_MOVE, then WM_SHOWWINDOW when WS_VISIBLE is given. A failed creation
// destroys the half-made window and returns null. For a child, hMenu is its
// control id; for a top-level window hWndParent is its owner.
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR pszClassName, LPCSTR pszWindowName, DWORD dwStyle, int x, int y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID pParam);
inline HWND CreateWindowA(LPCSTR pszClassName, LPCSTR pszWindowName, DWORD dwStyle, int x, int y, int nWidth,
                          int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID pParam) {
  return CreateWindowExA(0, pszClassName, pszWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent, hMenu,
                         hInstance, pParam);
}
// WM_DESTROY goes to the window, then to its children (parents first);
// WM_NCDESTROY to the children first, then to the window. Owned popups are
// destroyed before their owner. Timers end and the handle dies.
BOOL DestroyWindow(HWND hWnd);

BOOL IsWindow(HWND hWnd);
// Visible: the window and all its ancestors have WS_VISIBLE.
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
// Returns whether the window was disabled before; sends WM_ENABLE on change.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL IsChild(HWND hWndParent, HWND hWnd);

// The parent of a child window, the owner of a popup, else null.
HWND GetParent(HWND hWnd);
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
HWND GetWindow(HWND hWnd, UINT uCmd);
HWND GetAncestor(HWND hWnd, UINT uFlags);
HWND GetTopWindow(HWND hWnd);
HWND GetDesktopWindow();
HWND GetDlgItem(HWND hDlg, int nId);
int GetDlgCtrlID(HWND hWnd);

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
// Returns whether the window was visible before.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL BringWindowToTop(HWND hWnd);

// Window rectangles are in screen coordinates; client rectangles start at
// (0, 0).
BOOL GetWindowRect(HWND hWnd, RECT* pRect);
BOOL GetClientRect(HWND hWnd, RECT* pRect);
BOOL ClientToScreen(HWND hWnd, POINT* pPoint);
BOOL ScreenToClient(HWND hWnd, POINT* pPoint);
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, POINT* pPoints, UINT nCount);
// Grows a client rectangle to the window rectangle of that style.
BOOL AdjustWindowRectEx(RECT* pRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);

// GWL_STYLE, GWL_EXSTYLE, GWL_ID, GWL_USERDATA, GWL_WNDPROC, GWL_HINSTANCE,
// GWL_HWNDPARENT, and non-negative offsets into the class's extra bytes
// (dialogs: DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER). Style changes take
// effect at once; the frame is recomputed only with SWP_FRAMECHANGED.
LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR nValue);
inline LONG GetWindowLongA(HWND hWnd, int nIndex) { return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex)); }
inline LONG SetWindowLongA(HWND hWnd, int nIndex, LONG nValue) {
  return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, nValue));
}

// GBK byte strings, through WM_SETTEXT and WM_GETTEXT.
BOOL SetWindowTextA(HWND hWnd, LPCSTR pszText);
int GetWindowTextA(HWND hWnd, LPSTR pszBuffer, int nMaxCount);
int GetWindowTextLengthA(HWND hWnd);

// Top-level windows only, front to back; a null class or title matches any.
// Titles compare byte for byte, class names without regard to case.
HWND FindWindowA(LPCSTR pszClassName, LPCSTR pszWindowName);
HWND FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR pszClassName, LPCSTR pszWindowName);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC pfnEnum, LPARAM lParam);
BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC pfnEnum, LPARAM lParam);

HWND WindowFromPoint(POINT ptScreen);
HWND ChildWindowFromPoint(HWND hWndParent, POINT ptClient);

HWND GetActiveWindow();
HWND SetActiveWindow(HWND hWnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hWnd);

LRESULT DefWindowProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC pfnProc, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* pProcessId);

// Called for every window right after its handle exists and before
// WM_NCCREATE, on the creating thread: the class library uses it to attach
// its window object and subclass the window. One hook for the process.
using WindowCreateHook = void (*)(HWND hWnd, const CREATESTRUCTA* pCreate);
void SetWindowCreateHook(WindowCreateHook pfnHook);
// Called before every class lookup (window creation, GetClassInfoA): the
// standard controls register their classes from it on first use, so that
// dialog templates can name them without the window manager knowing them.
// One hook for the process; any thread.
using ClassLookupHook = void (*)();
void SetClassLookupHook(ClassLookupHook pfnHook);
