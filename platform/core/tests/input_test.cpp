/*
 * Feeds synthetic mouse and keyboard input to a small window tree and checks which window gets
 * which message, with which coordinates and flags. The windows log what they receive in the shared
 * Recorder, which the tests filter and compare. Input is only queued by the headless calls, so
 * each check of the log follows a RunUntilIdle. Focus and capture calls are checked directly,
 * without running the loop.
 */
#include "platform/core/tests/test_windows.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

// On the screen A starts at (110, 110), A1 at (115, 115) and D at (170, 170). The tests write
// points as 100 plus an offset in the top-level window.
class InputTest : public WindowTest {
 protected:
  // A top-level window at (100, 100) with child A (10..60) holding A1
  // (5..25 inside A), and a disabled child D (70..90).
  void SetUp() override {
    WindowTest::SetUp();
    m_hTop = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
    m_hA = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, m_hTop, 1);
    m_hA1 = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{5, 5, 25, 25}, m_hA, 2, nullptr, "TestDbl");
    m_hD = MakeWindow(WS_CHILD | WS_VISIBLE | WS_DISABLED, RECT{70, 70, 90, 90}, m_hTop, 3);
    headless::RunUntilIdle();
    // Creating and showing the windows logs messages too; drop them so that each test starts from
    // an empty log.
    Recorder::Get().Clear();
  }
  // Filters the log without emptying it, so a later call in the same test returns the earlier
  // messages again at the same indexes.
  std::vector<Logged> Mouse() const {
    return Recorder::Get().Only({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                 WM_RBUTTONUP});
  }
  HWND m_hTop = nullptr, m_hA = nullptr, m_hA1 = nullptr, m_hD = nullptr;
};

TEST_F(InputTest, MouseGoesToTheDeepestEnabledChildInClientCoordinates) {
  // Screen point (118, 119) less A1's origin (115, 115) gives client point (3, 4).
  headless::MouseDown(100 + 10 + 5 + 3, 100 + 10 + 5 + 4);
  headless::RunUntilIdle();
  auto m = Mouse();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].m_hWnd, m_hA1);
  EXPECT_EQ(m[0].m_nMsg, WM_LBUTTONDOWN);
  EXPECT_EQ(m[0].m_lParam, MAKELPARAM(3, 4));
  EXPECT_EQ(m[0].m_wParam, MK_LBUTTON);
  // (140, 140) lies in A but past A1's end at 135, so A gets the release although A1 got the
  // press: a press alone does not capture. The flags show the buttons after the event, hence 0
  // below.
  headless::MouseUp(100 + 40, 100 + 40);
  // D is skipped because it is disabled, and its parent gets the press in its own coordinates.
  headless::MouseDown(100 + 75, 100 + 75, headless::Button::kRight);  // over the disabled child
  headless::RunUntilIdle();
  m = Mouse();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[1].m_hWnd, m_hA);
  EXPECT_EQ(m[1].m_wParam, 0u);
  EXPECT_EQ(m[2].m_hWnd, m_hTop);
  EXPECT_EQ(m[2].m_nMsg, WM_RBUTTONDOWN);
  EXPECT_EQ(m[2].m_lParam, MAKELPARAM(75, 75));
  EXPECT_EQ(m[2].m_wParam, MK_RBUTTON);
}

TEST_F(InputTest, CaptureTakesTheMouseWherever) {
  SetCapture(m_hA1);
  headless::MouseMove(100 + 90, 100 + 5);
  headless::MouseMove(20, 30);  // off every window
  headless::RunUntilIdle();
  auto m = Mouse();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].m_hWnd, m_hA1);
  // 190 - 115 = 75 and 105 - 115 = -10: captured coordinates may be negative. Read them with
  // GET_X_LPARAM, which keeps the sign, as LOWORD would not.
  EXPECT_EQ(m[0].m_lParam, MAKELPARAM(90 - 15, 5 - 15));
  EXPECT_EQ(GET_X_LPARAM(m[1].m_lParam), 20 - 115);
  POINT pt;
  GetCursorPos(&pt);
  EXPECT_EQ(pt.x, 20);
  EXPECT_EQ(SetCapture(m_hA), m_hA1);
  EXPECT_EQ(GetCapture(), m_hA);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // The window that loses the capture is told, with the new holder in lParam, or 0 when the
  // capture is simply released.
  auto changed = Recorder::Get().Only({WM_CAPTURECHANGED});
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].m_hWnd, m_hA1);
  EXPECT_EQ(changed[0].m_lParam, reinterpret_cast<LPARAM>(m_hA));
  EXPECT_EQ(changed[1].m_hWnd, m_hA);
  EXPECT_EQ(changed[1].m_lParam, 0);
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
  // (120, 120) is inside A1, which spans 115..135; (150, 150) is in A but outside A1.
  headless::DoubleClick(100 + 20, 100 + 20);  // A1, with CS_DBLCLKS
  headless::DoubleClick(100 + 50, 100 + 50);  // A, without
  headless::RunUntilIdle();
  std::vector<UINT> a1, a;
  for (const Logged& l : Mouse()) {
    if (l.m_nMsg == WM_MOUSEMOVE) continue;
    (l.m_hWnd == m_hA1 ? a1 : a).push_back(l.m_nMsg);
  }
  EXPECT_THAT(a1, ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP));
  EXPECT_THAT(a, ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP));
  // Too slow for a double click.
  Recorder::Get().Clear();
  headless::Click(100 + 20, 100 + 20);
  headless::RunUntilIdle();
  // One millisecond past the limit. The point stays the same, so time alone keeps the clicks
  // apart.
  headless::AdvanceClock(GetDoubleClickTime() + 1);
  headless::Click(100 + 20, 100 + 20);
  headless::RunUntilIdle();
  EXPECT_TRUE(Recorder::Get().Only({WM_LBUTTONDBLCLK}).empty());
}

TEST_F(InputTest, FocusMovesWithKillFocusFirst) {
  SetFocus(m_hA);
  Recorder::Get().Clear();
  EXPECT_EQ(SetFocus(m_hA1), m_hA);
  EXPECT_EQ(GetFocus(), m_hA1);
  auto f = Recorder::Get().Only({WM_KILLFOCUS, WM_SETFOCUS});
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].m_nMsg, WM_KILLFOCUS);
  EXPECT_EQ(f[0].m_hWnd, m_hA);
  // Each message names the other window: the loser learns who gains the focus, the gainer who lost
  // it.
  EXPECT_EQ(f[0].m_wParam, reinterpret_cast<WPARAM>(m_hA1));
  EXPECT_EQ(f[1].m_nMsg, WM_SETFOCUS);
  EXPECT_EQ(f[1].m_hWnd, m_hA1);
  EXPECT_EQ(f[1].m_wParam, reinterpret_cast<WPARAM>(m_hA));
  // Keys go to the focus; a key that types sends WM_CHAR after its WM_KEYDOWN.
  Recorder::Get().Clear();
  headless::KeyPress('Q');
  headless::RunUntilIdle();
  auto k = Recorder::Get().Only({WM_KEYDOWN, WM_CHAR, WM_KEYUP});
  ASSERT_EQ(k.size(), 3u);
  EXPECT_EQ(k[0].m_hWnd, m_hA1);
  // WM_KEYDOWN carries the virtual key, which is the capital letter whatever the shift state;
  // WM_CHAR carries the typed character, lower case here.
  EXPECT_EQ(k[0].m_wParam, static_cast<WPARAM>('Q'));
  EXPECT_EQ(k[1].m_nMsg, WM_CHAR);
  EXPECT_EQ(k[1].m_wParam, static_cast<WPARAM>('q'));
  EXPECT_EQ(k[2].m_nMsg, WM_KEYUP);
  // Destroying the focus window moves the focus to its parent.
  DestroyWindow(m_hA1);
  EXPECT_EQ(GetFocus(), m_hA);
}

TEST_F(InputTest, ShiftStateShowsInKeyStateAndMouseFlags) {
  headless::KeyDown(VK_SHIFT);
  headless::MouseMove(100 + 50, 100 + 50);
  headless::RunUntilIdle();
  // The high bit of the SHORT means down, so a held key reads negative. The low bit is the toggle
  // state, so the check for up is >= 0 and not == 0.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  ASSERT_FALSE(Mouse().empty());
  EXPECT_EQ(Mouse().back().m_wParam, MK_SHIFT);
  headless::KeyUp(VK_SHIFT);
  headless::RunUntilIdle();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(InputTest, APostedCaptionPressMovesTheWindowWhileTheButtonIsHeld) {
  // As a borderless window does for its drag strip.
  HWND hTop = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{300, 300, 400, 350}, nullptr, 0,
                         [](HWND hWnd, UINT uMsg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                           if (uMsg == WM_LBUTTONDOWN) {
                             POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                             // WM_LBUTTONDOWN gives client coordinates, while WM_NCLBUTTONDOWN
                             // expects screen coordinates.
                             ClientToScreen(hWnd, &pt);
                             // Posted rather than sent, so this handler returns before the move
                             // starts.
                             PostMessageA(hWnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION),
                                          MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
                           }
                           return std::nullopt;
                         });
  headless::RunUntilIdle();
  // The pointer travels (+40, +20), which takes the corner from (300, 300) to (340, 320).
  headless::Drag(POINT{310, 310}, POINT{350, 330});
  headless::RunUntilIdle();
  RECT rc;
  GetWindowRect(hTop, &rc);
  EXPECT_EQ(rc.left, 340);
  EXPECT_EQ(rc.top, 320);
  EXPECT_EQ(GetCapture(), nullptr);
  // Once released, moves do nothing.
  headless::MouseMove(10, 10);
  headless::RunUntilIdle();
  GetWindowRect(hTop, &rc);
  EXPECT_EQ(rc.left, 340);
}

TEST_F(InputTest, ADisabledTopLevelWindowTakesNoMouse) {
  EnableWindow(m_hTop, FALSE);
  // The point is over A, which is enabled itself; the disabled top-level window still shuts off
  // everything inside it.
  headless::Click(100 + 50, 100 + 50);
  headless::RunUntilIdle();
  EXPECT_TRUE(Mouse().empty());
}

}  // namespace
}  // namespace coretest
