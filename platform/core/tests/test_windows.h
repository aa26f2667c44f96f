// Helpers for the window manager's tests: a window class whose procedure
// records every message and can be given a handler per window.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/user.h"
#include "platform/gdi/gdi_types.h"
#include "platform/testing/headless_test_api.h"

namespace coretest {

struct Logged {
  HWND m_hWnd;
  UINT m_nMsg;
  WPARAM m_wParam;
  LPARAM m_lParam;
};

// A handler returns a result to stop, or nothing to let DefWindowProcA run.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class Recorder {
 public:
  static Recorder& Get() {
    static Recorder s;
    return s;
  }
  std::vector<Logged> m_aLog;
  std::map<HWND, Handler> m_handlers;
  Handler m_next;  // taken by the next window created

  void Clear() { m_aLog.clear(); }
  // The logged messages of the given kinds, in order.
  std::vector<Logged> Only(std::initializer_list<UINT> kinds) const {
    std::vector<Logged> out;
    for (const Logged& l : m_aLog)
      for (UINT k : kinds)
        if (l.m_nMsg == k) out.push_back(l);
    return out;
  }
  std::vector<UINT> Messages(std::initializer_list<UINT> kinds) const {
    std::vector<UINT> out;
    for (const Logged& l : Only(kinds)) out.push_back(l.m_nMsg);
    return out;
  }
  std::vector<HWND> Windows(UINT nMsg) const {
    std::vector<HWND> out;
    for (const Logged& l : m_aLog)
      if (l.m_nMsg == nMsg) out.push_back(l.m_hWnd);
    return out;
  }
};

inline LRESULT RecordingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Recorder& r = Recorder::Get();
  if (uMsg == WM_NCCREATE && r.m_next) {
    r.m_handlers[hWnd] = std::move(r.m_next);
    r.m_next = nullptr;
  }
  r.m_aLog.push_back(Logged{hWnd, uMsg, wParam, lParam});
  auto it = r.m_handlers.find(hWnd);
  std::optional<LRESULT> result;
  if (it != r.m_handlers.end()) {
    Handler h = it->second;  // the handler may destroy the window
    result = h(hWnd, uMsg, wParam, lParam);
  }
  if (uMsg == WM_NCDESTROY) r.m_handlers.erase(hWnd);
  return result ? *result : DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Registers the test classes once: "TestWnd" (white background),
// "TestDbl" (double clicks), "TestBare" (no background).
inline void RegisterTestClasses() {
  static bool s_bDone = false;
  if (s_bDone) return;
  s_bDone = true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = "TestWnd";
  RegisterClassA(&wc);
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = "TestDbl";
  RegisterClassA(&wc);
  wc.style = 0;
  wc.hbrBackground = nullptr;
  wc.lpszClassName = "TestBare";
  RegisterClassA(&wc);
}

inline HWND MakeWindow(DWORD dwStyle, RECT rc, HWND hParent = nullptr, int nId = 0, Handler h = nullptr,
                       const char* pszClass = "TestWnd", const char* pszTitle = "", DWORD dwExStyle = 0) {
  RegisterTestClasses();
  Recorder::Get().m_next = std::move(h);
  HWND hWnd = CreateWindowExA(dwExStyle, pszClass, pszTitle, dwStyle, rc.left, rc.top, rc.right - rc.left,
                              rc.bottom - rc.top, hParent,
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nId)), nullptr, nullptr);
  Recorder::Get().m_next = nullptr;
  return hWnd;
}

// A fixture that starts the headless platform and clears the log.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    RegisterTestClasses();
    Recorder::Get().Clear();
    Recorder::Get().m_handlers.clear();
  }
  void TearDown() override {
    headless::Reset();
    Recorder::Get().m_handlers.clear();
  }
};

}  // namespace coretest
