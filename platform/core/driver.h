// The driver seam: the one interface between the window manager and what
// shows windows and delivers input (X11, or the in-memory headless driver).
//
// Down (window manager -> driver): the window manager tells the driver about
// top-level windows (creation, visibility, placement, title, icon, styles),
// hands it changed pixels (Present), and asks it to wait for events, for the
// screen size and for the time.
// Up (driver -> window manager): the driver reports input and window-manager
// requests through the functions at the end of this file; they queue the
// event for the user-interface thread and may be called from any thread.
//
// PLATFORM_DRIVER=headless|x11 picks the driver at first use; by default x11
// when DISPLAY is set and an x11 driver is linked in, else headless. A driver
// that cannot start (a display that does not answer) ends the program with
// one line on stderr and a failure status.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

namespace core {

class Driver {
 public:
  virtual ~Driver() = default;
  virtual const char* Name() const = 0;

  virtual SIZE ScreenSize() = 0;

  // Top-level windows (children never reach the driver). The rectangle is
  // the window rectangle in screen coordinates, frame included; the surface
  // covers exactly that rectangle.
  virtual void WindowCreated(HWND hWnd, const RECT& rcWindow, DWORD dwStyle, DWORD dwExStyle) = 0;
  // pSurface holds the last pixels, or is null when the window never showed.
  virtual void WindowDestroyed(HWND hWnd, const Surface* pSurface) = 0;
  virtual void WindowShown(HWND hWnd, bool bVisible) = 0;
  virtual void WindowMinimized(HWND hWnd, bool bMinimized) = 0;
  // Whether the display would minimize the window if asked: a display
  // without a window manager has nobody to iconify it, and the window then
  // stays as it is, painting and taking input, instead of being marked
  // minimized while it still shows.
  virtual bool CanMinimize(HWND /*hWnd*/) { return true; }
  virtual void WindowMoved(HWND hWnd, const RECT& rcWindow) = 0;
  virtual void WindowTitleChanged(HWND hWnd, const char* pszTitle) = 0;
  virtual void WindowIconChanged(HWND hWnd, HICON hIcon) = 0;
  virtual void WindowStyleChanged(HWND hWnd, DWORD dwStyle, DWORD dwExStyle) = 0;
  // The window went to the front of the stacking order.
  virtual void WindowRaised(HWND hWnd) = 0;
  // Pixels of rgnDirty (window coordinates) changed.
  virtual void Present(HWND hWnd, const Surface& surface, const Region& rgnDirty) = 0;

  // Blocks the user-interface thread until an event arrived, Wake was
  // called, or nTimeoutMs (clock milliseconds, -1 = no limit) passed. Input
  // found here is reported through the functions below.
  virtual void WaitForEvents(int nTimeoutMs) = 0;
  // Takes in what has arrived, without waiting: PeekMessageA sees other
  // programs' posts as it does on Windows. A driver whose input reaches
  // the queues directly has nothing to do.
  virtual void PollEvents() {}
  // Any thread: ends a WaitForEvents that is running or the next one.
  virtual void Wake() = 0;

  // Mouse capture changed (a driver may grab the pointer while it is set).
  virtual void CaptureChanged(HWND hWnd) = 0;
  // A drag of the window by its caption with the left button held. A driver
  // that lets its window manager move the window returns true; with false
  // the window manager runs the move itself from the mouse messages.
  virtual bool BeginMoveLoop(HWND hWnd, POINT ptScreen) = 0;
  virtual void SetCursorShape(HCURSOR hCursor) = 0;

  // Milliseconds of a monotonic clock (timers and GetTickCount).
  virtual std::uint64_t NowMs() = 0;
  virtual void LocalTime(SYSTEMTIME* pTime) = 0;

  // The program is ending (after its last message loop).
  virtual void Shutdown() = 0;

  // A driver with no one in front of its screen (the headless one) has
  // message boxes keep a record of what they showed and how they ended, so
  // that whoever drives the program can read and answer them.
  virtual bool RecordsMessageBoxes() const { return false; }
};

using DriverFactory = std::unique_ptr<Driver> (*)();
// Drivers register themselves during static initialisation; returns true so
// that a namespace-scope bool can hold the call.
bool RegisterDriver(const char* pszName, DriverFactory pfnFactory);
// The driver in use, chosen at the first call (which exits the program when
// the chosen driver cannot start).
Driver& GetDriver();
// Puts a driver in place (tests, or a program that insists); replaces any
// driver chosen before. Windows that exist keep running on the new one.
void SetDriver(std::unique_ptr<Driver> pDriver);
// The driver, or null when none has been chosen yet.
Driver* CurrentDriver();

// ---- Up: events from the driver -------------------------------------------
enum class MouseButton { kNone, kLeft, kRight, kMiddle };
// A pointer move (button kNone) or a button press or release at a screen
// point.
void PostMouseInput(POINT ptScreen, MouseButton button, bool bDown);
// A key press or release; nChar is the GBK character it types (0 for none,
// a lead byte << 8 | trail byte for a double-byte character).
void PostKeyInput(int nVirtKey, bool bDown, UINT nChar);
// A character typed without a key event (an input method).
void PostCharInput(UINT nChar);
// The window manager asks to close, minimise or restore a top-level window,
// or has moved it.
void PostCloseRequest(HWND hWnd);
void PostMinimizeRequest(HWND hWnd);
void PostRestoreRequest(HWND hWnd);
void PostWindowMovedByDriver(HWND hWnd, POINT ptTopLeft);

// ---- For drivers and tests: reading the window manager's state -------------
// The pixels of a top-level window (null for a child, an unknown window or
// one that never showed). Valid until the window changes size or dies.
const Surface* GetWindowSurface(HWND hWnd);
// Visible top-level windows, front to back.
std::vector<HWND> GetTopLevelWindows();
// The thread whose queue receives input; the first thread that creates a
// top-level window unless set before.
void SetInputThread();

}  // namespace core
