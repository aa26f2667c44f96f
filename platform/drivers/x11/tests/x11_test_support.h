// Shared by the X11 driver's tests: the driver in use for the whole test
// program, a second connection that looks at the windows as another
// program would, a recording window class and a loop that runs messages
// and X events until a condition holds. Tests skip when there is no
// display.
#pragma once

// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>
// (keep this order)
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/driver.h"
#include "platform/core/user.h"
#include "platform/drivers/x11/x11_driver.h"
#include "platform/gdi/gdi.h"

namespace x11test {

struct Received {
  HWND m_hWnd;
  UINT m_uMsg;
  WPARAM m_wParam;
  LPARAM m_lParam;
};

// Everything the recording windows received, in order.
inline std::vector<Received>& Log() {
  static std::vector<Received> s_log;
  return s_log;
}
// What a recording window paints (null: its class background only).
inline std::function<void(HWND, HDC)>& Painter() {
  static std::function<void(HWND, HDC)> s_paint;
  return s_paint;
}
// What a recording window answers to a message it does not handle itself.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& Answerer() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> s_answer;
  return s_answer;
}

inline LRESULT RecordingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Received{hWnd, uMsg, wParam, lParam});
  if (uMsg == WM_PAINT && Painter()) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hWnd, &ps);
    Painter()(hWnd, hdc);
    EndPaint(hWnd, &ps);
    return 0;
  }
  LRESULT lResult = 0;
  if (Answerer() && Answerer()(hWnd, uMsg, wParam, lParam, &lResult)) return lResult;
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

inline const char* RecordingClass() {
  static bool s_bRegistered = false;
  if (!s_bRegistered) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "X11TestWindow";
    RegisterClassA(&wc);
    s_bRegistered = true;
  }
  return "X11TestWindow";
}

inline int Count(HWND hWnd, UINT uMsg) {
  int n = 0;
  for (const Received& r : Log())
    if (r.m_hWnd == hWnd && r.m_uMsg == uMsg) ++n;
  return n;
}

inline const Received* Last(HWND hWnd, UINT uMsg) {
  for (auto it = Log().rbegin(); it != Log().rend(); ++it)
    if (it->m_hWnd == hWnd && it->m_uMsg == uMsg) return &*it;
  return nullptr;
}

// A title no other test process on the same display uses.
inline std::string UniqueTitle(const char* pszBase) {
  static int s_n = 0;
  return std::string(pszBase) + "-" + std::to_string(getpid()) + "-" + std::to_string(++s_n);
}

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pszDisplay = std::getenv("DISPLAY");
    if (pszDisplay == nullptr || pszDisplay[0] == '\0') GTEST_SKIP() << "no DISPLAY: the X11 tests need an X server";
    if (CurrentX11Driver() == nullptr) {
      std::unique_ptr<X11Driver> p = X11Driver::Open();
      if (!p) GTEST_SKIP() << "cannot open the display " << pszDisplay;
      core::SetDriver(std::move(p));
    }
    m_pDriver = CurrentX11Driver();
    core::SetInputThread();
    m_pObserver = XOpenDisplay(nullptr);
    ASSERT_NE(m_pObserver, nullptr);
    Log().clear();
    Painter() = nullptr;
    Answerer() = nullptr;
    m_pDriver->SetSendTimeoutMs(30000);
  }

  void TearDown() override {
    for (HWND h : m_aWindows)
      if (IsWindow(h)) DestroyWindow(h);
    if (m_pDriver != nullptr) Settle();
    ReleaseCapture();
    Painter() = nullptr;
    Answerer() = nullptr;
    if (m_pObserver != nullptr) XCloseDisplay(m_pObserver);
  }

  HWND Create(const std::string& strTitle, DWORD dwStyle, DWORD dwExStyle, RECT rc, HWND hOwner = nullptr) {
    HWND h = CreateWindowExA(dwExStyle, RecordingClass(), strTitle.c_str(), dwStyle, rc.left, rc.top,
                             rc.right - rc.left, rc.bottom - rc.top, hOwner, nullptr, nullptr, nullptr);
    if (h != nullptr) m_aWindows.push_back(h);
    return h;
  }

  // Runs this thread's messages and the driver's events until pred holds
  // or nMs pass; true when it held. The ceiling is far above any expected
  // wait, so that only a real fault runs into it.
  bool RunUntil(const std::function<bool()>& pred, int nMs = 20000) {
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    for (;;) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      if (pred()) return true;
      if (std::chrono::steady_clock::now() >= tEnd) return false;
      m_pDriver->ProcessEvents(5);
    }
  }
  // Runs the queued messages and the driver's pending events, then waits
  // until the X server has handled every request the driver made, so that
  // what the observer reads next reflects them.
  void Settle() {
    // Twice: what the first pass dispatches may make requests of its own.
    for (int i = 0; i < 2; ++i) {
      RunUntil([] { return true; });
      XSync(m_pDriver->GetDisplay(), False);
      m_pDriver->ProcessEvents(0);
    }
    RunUntil([] { return true; });
  }

  // The observer's view of a window's attributes.
  XWindowAttributes Attributes(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(m_pObserver, w, &a);
    return a;
  }

  // Waits until the X server shows the window mapped (as the observer sees it).
  bool WaitViewable(HWND h) {
    const Window w = m_pDriver->XWindowOf(h);
    return RunUntil([&] { return Attributes(w).map_state == IsViewable; });
  }

  X11Driver* m_pDriver = nullptr;
  Display* m_pObserver = nullptr;
  std::vector<HWND> m_aWindows;
};

}  // namespace x11test
