/*
 * Drives the platform from a test on one thread. Start installs the headless driver and resets
 * thread state; the input helpers then queue events, which take effect once RunUntilIdle or a
 * modal loop pumps them. Time moves through AdvanceClock, which pumps at each timer's due moment.
 * The pixel readers translate client or screen points into coordinates of a top-level window's
 * surface.
 */
#include "platform/testing/headless_test_api.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/core/core_state.h"
#include "platform/core/user.h"
#include "platform/drivers/headless/headless_driver.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/png_writer.h"

namespace headless {
namespace {

// Set when RunUntilIdle takes a WM_QUIT, and kept until Start or Reset clears it.
bool g_bQuit = false;
int g_nQuitCode = 0;

core::MouseButton ToCore(Button b) {
  switch (b) {
    case Button::kRight: return core::MouseButton::kRight;
    case Button::kMiddle: return core::MouseButton::kMiddle;
    default: return core::MouseButton::kLeft;
  }
}

// Windows go first and queues afterwards, so messages that window procedures post during
// destruction, such as a quit, are discarded too.
void ClearThread() {
  core::ThreadState& ts = core::CurrentThread();
  std::vector<HWND> aMine;
  {
    std::lock_guard<std::mutex> lock(core::TableMutex());
    for (core::WindowObject* p : core::TopLevelsLocked())
      if (p->m_nThreadId == ts.m_nThreadId) aMine.push_back(p->m_hWnd);
  }
  // Handles are gathered under the table lock and destroyed after its release, because
  // DestroyWindow calls window procedures and changes the list being walked.
  for (HWND h : aMine) DestroyWindow(h);
  {
    std::lock_guard<std::mutex> lock(ts.m_pQueue->m_mutex);
    ts.m_pQueue->m_aPosted.clear();
    ts.m_pQueue->m_aInput.clear();
    ts.m_pQueue->m_aTasks.clear();
    ts.m_pQueue->m_bQuit = false;
    ts.m_pQueue->m_bWoken = false;
  }
  ts.m_aRoutedInput.clear();
  ts.m_aTimers.clear();
  ts.m_hFocus = ts.m_hCapture = ts.m_hActive = nullptr;
  std::fill(std::begin(ts.m_aKeyState), std::end(ts.m_aKeyState), BYTE{0});
  ts.m_hLastClick = nullptr;
  ts.m_hLastKeyWnd = nullptr;
  g_bQuit = false;
  g_nQuitCode = 0;
}

// Gives the unshifted character, so 'A' (65) yields 'a' (97). Zero means the key types nothing.
UINT DefaultChar(int vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<UINT>(vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return static_cast<UINT>(vk);
  switch (vk) {
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_TAB: return '\t';
    case VK_BACK: return 0x08;
    case VK_SPACE: return ' ';
    default: return 0;
  }
}

}  // namespace

HeadlessDriver& Driver() {
  HeadlessDriver* p = CurrentHeadlessDriver();
  if (p == nullptr) {
    // Ownership passes to the core, so the raw pointer is fetched again instead of being kept from
    // the unique_ptr.
    core::SetDriver(std::make_unique<HeadlessDriver>());
    p = CurrentHeadlessDriver();
  }
  return *p;
}

void Start() {
  HeadlessDriver& d = Driver();
  d.SetManualClock(true);
  d.SetWindowManager(true);
  d.ClearIdleSteps();
  core::SetInputThread();
  ClearThread();
}

// Leaves the clock mode, the window manager setting and the input thread as they are; only Start
// sets those.
void Reset() {
  Driver().ClearIdleSteps();
  ClearThread();
}

void RunUntilIdle() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // PeekMessageA reports WM_QUIT like any other message, unlike GetMessageA, so the loop notes
    // it and goes on draining.
    if (msg.message == WM_QUIT) {
      g_bQuit = true;
      g_nQuitCode = static_cast<int>(msg.wParam);
      continue;
    }
    // A message the hook has consumed must not be translated or dispatched as well.
    if (CallPreTranslateHook(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void AdvanceClock(DWORD nMs) {
  HeadlessDriver& d = Driver();
  const std::uint64_t nTarget = d.NowMs() + nMs;
  RunUntilIdle();
  // Jumps from one due time to the next, so handlers see the clock at their own moment. Advancing
  // 100 ms with a 30 ms periodic timer stops at 30, 60 and 90; the next stop, 120, lies past the
  // target and ends the loop. The guard bounds the loop when a timer is due again at once.
  for (int nGuard = 0; nGuard < 10000000; ++nGuard) {
    // A negative result means that no timer is pending.
    const int nNext = core::MsUntilNextTimer();
    if (nNext < 0 || d.NowMs() + static_cast<std::uint64_t>(nNext) > nTarget) break;
    d.SetNowMs(d.NowMs() + static_cast<std::uint64_t>(nNext));
    RunUntilIdle();
  }
  // Covers the stretch after the last timer, so the clock ends at the target even when nothing
  // fired.
  d.SetNowMs(nTarget);
  RunUntilIdle();
}

void SetLocalTime(const SYSTEMTIME& time) { Driver().SetLocalTime(time); }

SYSTEMTIME MakeTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond) {
  // Day of the week and milliseconds stay zero; the weekday is not worked out from the date.
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(nYear);
  t.wMonth = static_cast<WORD>(nMonth);
  t.wDay = static_cast<WORD>(nDay);
  t.wHour = static_cast<WORD>(nHour);
  t.wMinute = static_cast<WORD>(nMinute);
  t.wSecond = static_cast<WORD>(nSecond);
  return t;
}

bool QuitPosted() { return g_bQuit; }
int QuitCode() { return g_nQuitCode; }

void WhenIdle(std::function<void()> step) { Driver().AddIdleStep(std::move(step)); }

void MouseMove(int x, int y) { core::PostMouseInput(POINT{x, y}, core::MouseButton::kNone, false); }
void MouseDown(int x, int y, Button button) { core::PostMouseInput(POINT{x, y}, ToCore(button), true); }
void MouseUp(int x, int y, Button button) { core::PostMouseInput(POINT{x, y}, ToCore(button), false); }

void Click(int x, int y, Button button) {
  MouseMove(x, y);
  MouseDown(x, y, button);
  MouseUp(x, y, button);
}

void DoubleClick(int x, int y, Button button) {
  Click(x, y, button);
  // The second press comes at the same point, and with the manual clock no time passes between the
  // two.
  MouseDown(x, y, button);
  MouseUp(x, y, button);
}

void Drag(POINT ptFrom, POINT ptTo, int nSteps) {
  MouseMove(ptFrom.x, ptFrom.y);
  MouseDown(ptFrom.x, ptFrom.y);
  // At least one step, which also keeps the division below from dividing by zero.
  nSteps = std::max(nSteps, 1);
  for (int i = 1; i <= nSteps; ++i) {
    // Multiplying before dividing keeps the rounding from adding up: 0 to 10 in 4 steps gives 2,
    // 5, 7, 10. The last step lands exactly on the target.
    MouseMove(ptFrom.x + (ptTo.x - ptFrom.x) * i / nSteps, ptFrom.y + (ptTo.y - ptFrom.y) * i / nSteps);
  }
  MouseUp(ptTo.x, ptTo.y);
}

POINT ClientToScreenPoint(HWND hWnd, int x, int y) {
  POINT pt{x, y};
  ClientToScreen(hWnd, &pt);
  return pt;
}

void MouseMove(HWND hWnd, int x, int y) {
  const POINT pt = ClientToScreenPoint(hWnd, x, y);
  MouseMove(pt.x, pt.y);
}

void Click(HWND hWnd, int x, int y, Button button) {
  const POINT pt = ClientToScreenPoint(hWnd, x, y);
  Click(pt.x, pt.y, button);
}

void KeyDown(int nVirtKey) { core::PostKeyInput(nVirtKey, true, DefaultChar(nVirtKey)); }
void KeyUp(int nVirtKey) { core::PostKeyInput(nVirtKey, false, 0); }

void KeyPress(int nVirtKey) {
  KeyDown(nVirtKey);
  KeyUp(nVirtKey);
}

void TypeChar(UINT nChar) { core::PostCharInput(nChar); }

void TypeText(const char* pszText) {
  if (pszText == nullptr) return;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText); *p != 0; ++p) {
    const unsigned char c = *p;
    // A GBK lead byte takes the next byte with it: D6 D0 becomes 0xD6D0. The zero check stops a
    // lone lead byte at the end from pulling in the terminator and running past the string.
    if (c >= 0x81 && c <= 0xFE && p[1] != 0) {
      TypeChar(static_cast<UINT>(c) << 8 | p[1]);
      ++p;
      continue;
    }
    int vk = 0;
    // Virtual key codes of letters are the uppercase ones, so 'b' presses key 'B' while c still
    // supplies the typed character.
    if (c >= 'a' && c <= 'z') vk = c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) vk = c;
    if (c == ' ') vk = VK_SPACE;
    if (vk != 0) {
      // Capitals are wrapped in Shift down and up, so handlers that look at the key state see what
      // a keyboard would produce.
      const bool bShift = c >= 'A' && c <= 'Z';
      if (bShift) core::PostKeyInput(VK_SHIFT, true, 0);
      core::PostKeyInput(vk, true, c);
      core::PostKeyInput(vk, false, 0);
      if (bShift) core::PostKeyInput(VK_SHIFT, false, 0);
    } else {
      TypeChar(c);
    }
  }
}

COLORREF WindowPixel(HWND hTopLevel, int x, int y) {
  const Surface* p = core::GetWindowSurface(hTopLevel);
  if (p == nullptr || !p->Contains(x, y)) return CLR_INVALID;
  return ColorFromPixel(p->At(x, y));
}

COLORREF ClientPixel(HWND hWnd, int x, int y) {
  HWND hTop = GetAncestor(hWnd, GA_ROOT);
  POINT pt{x, y};
  if (!ClientToScreen(hWnd, &pt)) return CLR_INVALID;
  RECT rc;
  if (!GetWindowRect(hTop, &rc)) return CLR_INVALID;
  // The surface starts at the window's outer corner, not its client area. With the window at (100,
  // 50), a client point that maps to screen (104, 73) is read at (4, 23).
  return WindowPixel(hTop, pt.x - rc.left, pt.y - rc.top);
}

COLORREF ScreenPixel(int x, int y) {
  for (HWND h : core::GetTopLevelWindows()) {
    RECT rc;
    if (IsIconic(h) || !GetWindowRect(h, &rc)) continue;
    // Right and bottom edges are exclusive, so adjoining windows don't both claim a point. The
    // first window hit decides, even if its surface yields CLR_INVALID.
    if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return WindowPixel(h, x - rc.left, y - rc.top);
  }
  return CLR_INVALID;
}

bool WritePng(HWND hWnd, const char* pszPath) {
  HWND hTop = GetAncestor(hWnd, GA_ROOT);
  const Surface* p = core::GetWindowSurface(hTop);
  if (p == nullptr) return false;
  if (hTop == hWnd) return ::WritePng(*p, pszPath);
  RECT rcTop;
  RECT rc;
  if (!GetWindowRect(hTop, &rcTop) || !GetWindowRect(hWnd, &rc)) return false;
  // A child has no surface of its own here, so its rectangle is copied out of the top-level one.
  // Pixels that lie outside that surface keep the initial 0.
  Surface part(rc.right - rc.left, rc.bottom - rc.top, 0);
  for (int y = 0; y < part.m_nHeight; ++y) {
    for (int x = 0; x < part.m_nWidth; ++x) {
      const int sx = rc.left - rcTop.left + x;
      const int sy = rc.top - rcTop.top + y;
      if (p->Contains(sx, sy)) part.Set(x, y, p->At(sx, sy));
    }
  }
  return ::WritePng(part, pszPath);
}

bool KeepPng(HWND hWnd, const char* pszName) {
  const std::string path = TestPngPath(pszName);
  // An empty path means no picture was asked for and counts as success.
  return path.empty() || WritePng(hWnd, path.c_str());
}

HWND FindWindowByTitle(const char* pszTitle) { return FindWindowA(nullptr, pszTitle); }

}  // namespace headless
