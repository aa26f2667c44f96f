// The X11 driver: every top-level window (popups included) is an X window
// that shows the window's surface; X input becomes the platform's input;
// timers and posts from other threads end the same poll() on the X
// connection and a wake-up eventfd. Chosen when DISPLAY is set (see
// core/driver.h).
//
// A window without WS_CAPTION asks for no decorations; WS_EX_APPWINDOW and
// WS_EX_TOOLWINDOW decide the taskbar button; menus and dropped lists
// (captionless tool or topmost popups) are override-redirect and hold a
// pointer grab while shown, so that a press anywhere reaches the program.
// A zero-sized window is a 1 x 1 X window that is never mapped. Windows of
// other programs are reached through x11::Messaging.
//
// On a high-density screen the driver shows every program pixel as a block
// of x11::Scale's factor; window geometry, pointer positions and the screen
// size reach the platform in program pixels (see x11_scale.h).
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/core/driver.h"
#include "platform/core/foreign_windows.h"
#include "platform/drivers/x11/x11_connection.h"
#include "platform/drivers/x11/x11_messaging.h"
#include "platform/drivers/x11/x11_presenter.h"
#include "platform/drivers/x11/x11_scale.h"
#include "platform/drivers/x11/x11_shown_pixels.h"
#include "platform/drivers/x11/x11_window_props.h"
#include "platform/gdi/region.h"

class X11Driver final : public core::Driver, public core::ForeignWindows, private x11::Messaging::Host {
 public:
  // Null when the display cannot be opened.
  static std::unique_ptr<X11Driver> Open(const char* pszDisplay = nullptr);
  ~X11Driver() override;

  const char* Name() const override { return "x11"; }
  SIZE ScreenSize() override;
  void WindowCreated(HWND hWnd, const RECT& rcWindow, DWORD dwStyle, DWORD dwExStyle) override;
  void WindowDestroyed(HWND hWnd, const Surface* pSurface) override;
  void WindowShown(HWND hWnd, bool bVisible) override;
  void WindowMinimized(HWND hWnd, bool bMinimized) override;
  // Only a running window manager iconifies (asked afresh each time).
  bool CanMinimize(HWND hWnd) override;
  void WindowMoved(HWND hWnd, const RECT& rcWindow) override;
  void WindowTitleChanged(HWND hWnd, const char* pszTitle) override;
  void WindowIconChanged(HWND hWnd, HICON hIcon) override;
  void WindowStyleChanged(HWND hWnd, DWORD dwStyle, DWORD dwExStyle) override;
  void WindowRaised(HWND hWnd) override;
  void Present(HWND hWnd, const Surface& surface, const Region& rgnDirty) override;
  void WaitForEvents(int nTimeoutMs) override;
  void PollEvents() override;
  void Wake() override;
  void CaptureChanged(HWND hWnd) override;
  bool BeginMoveLoop(HWND hWnd, POINT ptScreen) override;
  void SetCursorShape(HCURSOR hCursor) override;
  std::uint64_t NowMs() override;
  void LocalTime(SYSTEMTIME* pTime) override;
  void Shutdown() override;

  HWND FindForeignWindow(const char* pszTitle) override;
  BOOL IsForeignWindow(HWND hWnd) override;
  BOOL PostToForeign(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  LRESULT SendToForeign(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

  // ---- For tests and tools -----------------------------------------------------
  Display* GetDisplay() const { return m_pDisplay; }
  const x11::Atoms& GetAtoms() const { return m_atoms; }
  // The X window of a top-level window, or None.
  Window XWindowOf(HWND hWnd);
  bool IsMapped(HWND hWnd);
  bool HasWindowManager() const { return m_bWindowManager; }
  const x11::Scale& GetScale() const { return m_scale; }
  x11::Presenter& GetPresenter() { return *m_pPresenter; }
  void SetSendTimeoutMs(int nMs) { m_pMessaging->SetSendTimeoutMs(nMs); }
  // Handles the X events that are there, waiting at most nTimeoutMs for
  // the first (on the event-reading thread only).
  void ProcessEvents(int nTimeoutMs);

 private:
  struct Win {
    HWND m_hWnd = nullptr;
    Window m_xid = None;
    RECT m_rc{0, 0, 0, 0};  // screen position as the window manager of the platform has it (program pixels)
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    bool m_bWanted = false;     // the platform shows it
    bool m_bMapped = false;     // mapped by us
    bool m_bViewable = false;   // MapNotify seen
    bool m_bMinimized = false;
    bool m_bOverride = false;
    bool m_bFocusWanted = false;
    bool m_bHasFocus = false;   // FocusIn seen, no FocusOut since
    XIC m_xic = nullptr;
    Region m_rgnExposed;
    x11::ShownPixels m_shown;  // what the last puts showed
  };

  X11Driver() = default;
  bool Init(const char* pszDisplay);
  // Messaging::Host
  HWND LocalWindowOf(Window window) override;
  bool PumpEvents(int nTimeoutMs) override;
  void WakeReader() override;

  bool IsReaderThread();
  Win* FindLocked(HWND hWnd);
  Win* FindByXidLocked(Window window);
  void UpdateMapping(Win& w);
  void ApplyStyles(Win& w);
  Window OwnerXid(HWND hWnd);
  void FocusIfWanted(Win& w);
  // Puts exposed areas up again; whether there were any.
  bool FlushExposes();
  void DispatchEvent(XEvent& ev);
  void OnButton(const XButtonEvent& ev, bool bDown);
  void OnMotion(const XMotionEvent& ev);
  void OnKey(XKeyEvent& ev, bool bDown);
  void OnClientMessage(const XClientMessageEvent& ev);
  void OnConfigure(const XConfigureEvent& ev);
  void OnProperty(const XPropertyEvent& ev);
  void FinishMoveIfButtonsUp(unsigned nState, POINT pt);
  void UpdateGrab();
  void DetectWindowManager();
  // The _NET_SUPPORTING_WM_CHECK window of the root names itself.
  bool SupportingWmCheckHolds();
  // A window manager runs: it owns the WM_Sn selection of our screen, or
  // its check window names itself.
  bool WindowManagerRunning();
  XIC InputContextFor(Win& w);
  // Opens the input method once (after the first paint, or at the first
  // key if that comes sooner) and gives the windows their contexts.
  void EnsureInputMethod();

  Display* m_pDisplay = nullptr;
  int m_nScreen = 0;
  Window m_root = None;
  x11::Atoms m_atoms;
  x11::Scale m_scale;
  std::unique_ptr<x11::Presenter> m_pPresenter;
  std::unique_ptr<x11::Messaging> m_pMessaging;
  int m_nWakeFd = -1;
  XIM m_xim = nullptr;
  bool m_bImOpened = false;  // tried, successfully or not
  bool m_bPresented = false;  // some window showed pixels
  unsigned long m_nRequestsChecked = 0;  // XNextRequest when the last pass ended
  bool m_bWindowManager = false;
  bool m_bMoveResize = false;

  std::recursive_mutex m_mutex;  // the window table; Xlib locks itself
  std::map<HWND, Win> m_windows;
  std::unordered_map<Window, HWND> m_byXid;
  HWND m_hCapture = nullptr;
  Window m_grabbed = None;
  std::map<HCURSOR, Cursor> m_cursors;
  Cursor m_cursor = None;
  std::atomic<std::thread::id> m_readerThread{};
  std::atomic<bool> m_bReaderSet{false};
};

// The X11 driver in use, or null.
X11Driver* CurrentX11Driver();
