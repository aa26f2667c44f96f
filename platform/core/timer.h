// Timers: WM_TIMER with the timer's id every period, generated when the
// queue has nothing else. Setting an id again restarts it with the new
// period; destroying the window ends its timers.
#pragma once

#include "platform/base/win_types.h"

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Periods below this are raised to it.
constexpr UINT USER_TIMER_MINIMUM = 10;

// With a window: returns nIDEvent (non-zero) or 0 for a bad window. Without
// a window: a new id for a thread timer whose WM_TIMER has a null hwnd.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC pfnTimer);
BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent);
