// Helpers for the controls' tests: a host window that records what its
// controls send it, a fixture that starts the headless platform, and small
// readers for notifications and pixels.
#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/controls/classic_draw.h"
#include "platform/controls/controls.h"
#include "platform/core/user.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/gbk_text.h"
#include "platform/testing/headless_test_api.h"

namespace controltest {

// One received message with its raw parameters. A pointer in m_lParam may be dead once the message
// has been answered, so compare it but don't read through it later.
struct Sent {
  HWND m_hWnd;
  UINT m_nMsg;
  WPARAM m_wParam;
  LPARAM m_lParam;
};

// What the host windows received; handlers may answer a message.
struct HostLog {
  // A single log is shared by the host window procedure and the test dialog procedure, so entries
  // from several windows mix in order of arrival; m_hWnd tells them apart.
  static HostLog& Get() {
    static HostLog s;
    return s;
  }
  std::vector<Sent> m_aLog;
  // Copies of the structures that came with WM_DRAWITEM, since the sender's own is only good
  // during the message.
  std::vector<DRAWITEMSTRUCT> m_aDraws;
  // Returning a value answers the message; returning nullopt lets default handling go on.
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> m_handler;

  // Notification codes a control sent in WM_COMMAND, in order.
  std::vector<UINT> Codes(HWND hCtl) const {
    std::vector<UINT> out;
    for (const Sent& s : m_aLog)
      if (s.m_nMsg == WM_COMMAND && reinterpret_cast<HWND>(s.m_lParam) == hCtl)
        out.push_back(HIWORD(static_cast<DWORD_PTR>(s.m_wParam)));
    return out;
  }
  // Command ids that arrived (any source), in order.
  std::vector<UINT> Commands(UINT nMsg = WM_COMMAND) const {
    std::vector<UINT> out;
    for (const Sent& s : m_aLog)
      if (s.m_nMsg == nMsg) out.push_back(nMsg == WM_COMMAND ? LOWORD(static_cast<DWORD_PTR>(s.m_wParam))
                                                              : static_cast<UINT>(s.m_wParam));
    return out;
  }
  int Count(UINT nMsg) const {
    int n = 0;
    for (const Sent& s : m_aLog) n += s.m_nMsg == nMsg ? 1 : 0;
    return n;
  }
  // Leaves m_handler in place, so a test can clear the log halfway and keep its handler.
  void Clear() {
    m_aLog.clear();
    m_aDraws.clear();
  }
};

// Logs first and asks the handler second, so a message the handler answers is still counted.
inline LRESULT HostProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  HostLog& log = HostLog::Get();
  log.m_aLog.push_back(Sent{hWnd, uMsg, wParam, lParam});
  if (uMsg == WM_DRAWITEM && lParam != 0) log.m_aDraws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
  if (log.m_handler) {
    // Called through a copy, so a handler that replaces or clears m_handler does not destroy
    // itself while running.
    auto fn = log.m_handler;
    if (std::optional<LRESULT> r = fn(hWnd, uMsg, wParam, lParam)) return *r;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

inline void RegisterHostClass() {
  static bool s_bDone = false;
  if (s_bDone) return;
  s_bDone = true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = HostProc;
  // A class background may be a system colour index plus one in place of a brush handle.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = "ControlHost";
  RegisterClassA(&wc);
}

// Takes edges in rc, not a size: RECT{96, 14, 158, 210} makes a control 62 wide and 196 high. For
// a child window the menu argument carries the control id.
inline HWND MakeControl(const char* pszClass, const char* pszText, DWORD dwStyle, RECT rc, HWND hParent, int nId,
                        DWORD dwExStyle = 0) {
  return CreateWindowExA(dwExStyle, pszClass, pszText, WS_CHILD | WS_VISIBLE | dwStyle, rc.left, rc.top,
                         rc.right - rc.left, rc.bottom - rc.top, hParent,
                         reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nId)), nullptr, nullptr);
}

inline HFONT SongFont(int nHeight) {
  return CreateFontA(nHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, Gbk(u8"宋体").c_str());
}

// Starts the headless platform with a visible host window at (100, 100),
// 320 x 240, the active window.
class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    RegisterHostClass();
    // Cleared before the host is created, so the host's own creation messages stay in the log. A
    // test that counts messages must clear it again first.
    HostLog::Get().Clear();
    HostLog::Get().m_handler = nullptr;
    controls::ClearRecordedMessageBoxes();
    m_hHost = CreateWindowExA(0, "ControlHost", "host", WS_POPUP | WS_VISIBLE, 100, 100, 320, 240, nullptr,
                              nullptr, nullptr, nullptr);
    m_hFont = SongFont(12);
    headless::RunUntilIdle();
  }
  void TearDown() override {
    headless::Reset();
    // A handler may capture the fixture by reference, as the caption drag test does, so it must
    // not outlive the test.
    HostLog::Get().m_handler = nullptr;
    DeleteObject(m_hFont);
  }
  HWND Make(const char* pszClass, const char* pszText, DWORD dwStyle, RECT rc, int nId, DWORD dwExStyle = 0) {
    HWND h = MakeControl(pszClass, pszText, dwStyle, rc, m_hHost, nId, dwExStyle);
    // Sent directly, so the font is set before Make returns; FALSE asks for no redraw.
    if (h != nullptr) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    return h;
  }
  // The screen point of a client point of a window.
  static POINT At(HWND hWnd, int x, int y) { return headless::ClientToScreenPoint(hWnd, x, y); }
  // Runs the platform until idle after the input, so the effects can be checked on the next line.
  // A test that must look while the button is down calls MouseDown and MouseUp itself.
  static void ClickAt(POINT pt, headless::Button b = headless::Button::kLeft) {
    headless::Click(pt.x, pt.y, b);
    headless::RunUntilIdle();
  }
  static void Press(int vk) {
    headless::KeyPress(vk);
    headless::RunUntilIdle();
  }

  HWND m_hHost = nullptr;
  HFONT m_hFont = nullptr;
};

}  // namespace controltest
