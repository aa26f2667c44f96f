// Painting: each window keeps an invalid region in client coordinates. When
// a thread's queue has nothing else, WM_PAINT goes to a visible window with
// a non-empty invalid region, parents before children. Invalidating a
// window without WS_CLIPCHILDREN invalidates its children beneath the area
// too, so they paint again over what the parent painted.
#pragma once

#include "platform/base/win_types.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // TRUE when the background still needs erasing
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// A null rectangle means the whole client area.
BOOL InvalidateRect(HWND hWnd, const RECT* pRect, BOOL bErase);
BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* pRect);
BOOL GetUpdateRect(HWND hWnd, RECT* pRect, BOOL bErase);
int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
// Sends WM_PAINT at once when the window has something to paint.
BOOL UpdateWindow(HWND hWnd);
BOOL RedrawWindow(HWND hWnd, const RECT* pRect, HRGN hRgn, UINT uFlags);

// The DC covers the invalid region (clipped to the visible client area,
// less visible children when the window has WS_CLIPCHILDREN); it sends
// WM_ERASEBKGND first when the invalidation asked for it. The window is
// valid afterwards.
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* pPaint);

// A DC on the visible client area (GetDC) or the whole window (GetWindowDC).
// A hidden window gets a DC that draws nowhere. A null hWnd gives a DC on
// nothing visible (the desktop is not drawn).
HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hdc);
HWND WindowFromDC(HDC hdc);
