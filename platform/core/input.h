// Keyboard focus, mouse capture, the pointer and the keys, per thread as the
// platform keeps them. Mouse messages go to the capture window if there is
// one, else to the deepest visible, enabled window under the pointer;
// keyboard messages go to the focus window.
#pragma once

#include "platform/base/win_types.h"

// WM_KILLFOCUS (wParam: the new focus) to the old window, then WM_SETFOCUS
// (wParam: the old focus) to the new one. Returns the previous focus.
HWND SetFocus(HWND hWnd);
HWND GetFocus();
// WM_CAPTURECHANGED (lParam: the new capture) goes to the window losing it.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

// The pointer in screen coordinates, as the last input left it.
BOOL GetCursorPos(POINT* pPoint);
BOOL SetCursorPos(int x, int y);
// High bit: down; low bit: toggled. GetKeyState follows the messages this
// thread has taken from its queue; GetAsyncKeyState the input as it arrives.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int nVirtKey);
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT nMs);

// Cursors: the standard shapes, as pseudo-handles the driver understands.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR pszName);
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
