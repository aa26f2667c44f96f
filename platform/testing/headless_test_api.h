// The headless test API: runs the platform inside a test on the calling
// thread, with the headless driver and a clock that moves only when the test
// says so. Input goes in at screen points, the queue runs until idle, and
// windows are read back pixel by pixel or written as PNG files.
//
//   headless::Start();                    // once per test (cheap)
//   HWND h = CreateWindowExA(...);
//   headless::RunUntilIdle();             // messages, paints, due timers
//   headless::Click(h, 10, 10);           // client point of h
//   headless::AdvanceClock(100);          // timers fire in order
//   EXPECT_EQ(headless::ClientPixel(h, 3, 4), RGB(255, 0, 0));
//
// A modal loop (DoModal, a move loop) runs inside the test thread; give it
// its work beforehand with WhenIdle: each step runs when that loop has
// nothing else to do.
#pragma once

#include <functional>
#include <string>

#include "platform/base/win_types.h"
#include "platform/drivers/headless/headless_driver.h"
#include "platform/testing/test_png.h"

namespace headless {

enum class Button { kLeft, kRight, kMiddle };

// Makes the headless driver current with a manual clock (kept across
// calls), makes this thread the input thread and clears what earlier tests
// left: windows of this thread, timers, queued messages, input, focus,
// capture, idle steps and the key state; the display has a window manager
// again (HeadlessDriver::SetWindowManager). The local time is the real one
// until a test sets it (SetLocalTime), and then stays as set.
void Start();
// Destroys this thread's windows and clears the state, as Start does.
void Reset();
HeadlessDriver& Driver();

// Processes posted and sent messages, input, paints and due timers until
// nothing is left. WM_QUIT is taken and remembered (QuitCode).
void RunUntilIdle();
// Moves the clock forward, firing due timers in time order.
void AdvanceClock(DWORD nMs);
void SetLocalTime(const SYSTEMTIME& time);
SYSTEMTIME MakeTime(int nYear, int nMonth, int nDay, int nHour = 0, int nMinute = 0, int nSecond = 0);
// Whether a WM_QUIT was taken by RunUntilIdle, and its code.
bool QuitPosted();
int QuitCode();
// Steps for modal loops (see above).
void WhenIdle(std::function<void()> step);

// ---- Input, at screen points --------------------------------------------------
void MouseMove(int x, int y);
void MouseDown(int x, int y, Button button = Button::kLeft);
void MouseUp(int x, int y, Button button = Button::kLeft);
void Click(int x, int y, Button button = Button::kLeft);
void DoubleClick(int x, int y, Button button = Button::kLeft);
// Press at from, move in nSteps steps to to, release there.
void Drag(POINT ptFrom, POINT ptTo, int nSteps = 4);
// Input at a client point of a window.
POINT ClientToScreenPoint(HWND hWnd, int x, int y);
void MouseMove(HWND hWnd, int x, int y);
void Click(HWND hWnd, int x, int y, Button button = Button::kLeft);

void KeyDown(int nVirtKey);
void KeyUp(int nVirtKey);
// Down and up; the key types the character it usually does (letters,
// digits, Enter, Esc, Tab, Backspace, space).
void KeyPress(int nVirtKey);
// A character without a key (as from an input method); a GBK double-byte
// character is lead byte << 8 | trail byte.
void TypeChar(UINT nChar);
// Each byte of an ASCII text as a key press (letters and digits through
// their keys), each GBK double-byte character as a character.
void TypeText(const char* pszText);

// ---- Reading windows ------------------------------------------------------------
// A pixel of a top-level window at window coordinates (frame included);
// CLR_INVALID outside or for a window that never showed.
COLORREF WindowPixel(HWND hTopLevel, int x, int y);
// A pixel at a client point of any window, read from its top-level surface.
COLORREF ClientPixel(HWND hWnd, int x, int y);
// What the screen shows at a point: the front-most visible top-level window
// there; CLR_INVALID where no window is.
COLORREF ScreenPixel(int x, int y);
// Writes the window (a child: its area of the top-level surface) as PNG.
bool WritePng(HWND hWnd, const char* pszPath);
// A picture for a person to look at, written only when the environment
// variable PL_TEST_PNG_DIR names a folder (as <folder>/<name>, see
// test_png.h), so that a test run leaves no files behind. True when none was
// asked for or the write worked.
bool KeepPng(HWND hWnd, const char* pszName);
// A top-level window by its exact title (GBK), or null.
HWND FindWindowByTitle(const char* pszTitle);

}  // namespace headless
