/*
 * Drives button windows with simulated mouse and keyboard input and checks what comes out: the
 * notification codes their host receives, the state they report, the draw requests of an
 * owner-drawn one and the pixels of the classic look. Queued input takes effect only when the
 * message loop runs, so results are read after it has gone idle. The host's messages gather in
 * HostLog, which adds up over a test, so a later expectation also counts earlier clicks unless the
 * log was cleared.
 */
#include "platform/controls/tests/control_test_util.h"

namespace controltest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ButtonTest : public ControlTest {};

TEST_F(ButtonTest, ClickIsPressAndReleaseInsideAndSendsBnClicked) {
  HWND h = Make(WC_BUTTONA, "OK", BS_PUSHBUTTON, RECT{10, 10, 85, 33}, 7);
  ASSERT_NE(h, nullptr);
  ClickAt(At(h, 20, 10));
  // Exactly one code for the whole gesture: the press alone reports nothing.
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(BN_CLICKED));
  EXPECT_EQ(GetFocus(), h);  // a click gives the button the focus
  // The WM_COMMAND carries the id in the low word.
  for (const Sent& s : HostLog::Get().m_aLog)
    if (s.m_nMsg == WM_COMMAND) {
      EXPECT_EQ(LOWORD(static_cast<DWORD_PTR>(s.m_wParam)), 7);
    }
}

TEST_F(ButtonTest, ReleaseOutsideOrPressOutsideIsNoClick) {
  HWND h = Make(WC_BUTTONA, "OK", BS_PUSHBUTTON, RECT{10, 10, 85, 33}, 7);
  const POINT ptIn = At(h, 20, 10);
  // The button is 75 pixels wide, so 120 lies 45 pixels beyond its right edge.
  const POINT ptOut = At(h, 120, 10);
  // Press inside, leave, release outside.
  headless::MouseDown(ptIn.x, ptIn.y);
  headless::RunUntilIdle();
  EXPECT_EQ(SendMessageA(h, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  headless::MouseMove(ptOut.x, ptOut.y);
  headless::RunUntilIdle();
  // The pressed look follows the pointer while the mouse button is held, and it goes as soon as
  // the pointer leaves.
  EXPECT_EQ(SendMessageA(h, BM_GETSTATE, 0, 0) & BST_PUSHED, 0u);
  headless::MouseUp(ptOut.x, ptOut.y);
  headless::RunUntilIdle();
  // Press outside, come in, release inside.
  headless::MouseDown(ptOut.x, ptOut.y);
  headless::MouseMove(ptIn.x, ptIn.y);
  headless::MouseUp(ptIn.x, ptIn.y);
  headless::RunUntilIdle();
  // Covers both gestures above, since the log has not been cleared between them.
  EXPECT_THAT(HostLog::Get().Codes(h), IsEmpty());
  // Back inside before the release still clicks.
  headless::MouseDown(ptIn.x, ptIn.y);
  headless::MouseMove(ptOut.x, ptOut.y);
  headless::MouseMove(ptIn.x, ptIn.y);
  headless::MouseUp(ptIn.x, ptIn.y);
  headless::RunUntilIdle();
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(BN_CLICKED));
}

TEST_F(ButtonTest, SpaceKeyAndBmClickClick) {
  HWND h = Make(WC_BUTTONA, "OK", BS_PUSHBUTTON, RECT{10, 10, 85, 33}, 7);
  // Space goes to the focused window, while BM_CLICK needs no focus.
  SetFocus(h);
  Press(VK_SPACE);
  SendMessageA(h, BM_CLICK, 0, 0);
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(BN_CLICKED, BN_CLICKED));
  // A disabled button neither clicks nor takes the mouse.
  EnableWindow(h, FALSE);
  SendMessageA(h, BM_CLICK, 0, 0);
  ClickAt(At(h, 20, 10));
  // Still the two clicks from before the button was disabled.
  EXPECT_EQ(HostLog::Get().Codes(h).size(), 2u);
}

TEST_F(ButtonTest, OwnerDrawGetsItsStateInDrawItem) {
  HWND h = Make(WC_BUTTONA, "", BS_OWNERDRAW | BS_FLAT | WS_TABSTOP, RECT{10, 10, 35, 33}, 1030);
  headless::RunUntilIdle();
  ASSERT_FALSE(HostLog::Get().m_aDraws.empty());
  DRAWITEMSTRUCT d = HostLog::Get().m_aDraws.back();
  EXPECT_EQ(d.CtlType, ODT_BUTTON);
  EXPECT_EQ(d.CtlID, 1030u);
  EXPECT_EQ(d.hwndItem, h);
  EXPECT_NE(d.hDC, nullptr);
  // The rectangle is in the button's own coordinates: 35 - 10 = 25 wide and 33 - 10 = 23 high.
  EXPECT_EQ(d.rcItem.right, 25);
  EXPECT_EQ(d.rcItem.bottom, 23);
  EXPECT_EQ(d.itemState, 0u);
  EXPECT_EQ(SendMessageA(h, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);  // not a push button for Enter

  struct Case {
    std::function<void()> m_change;
    UINT m_nState;
  };
  const POINT pt = At(h, 5, 5);
  // The rows build on one another and must stay in this order. The focus from the first is still
  // there during press and release, and disabling the button then leaves ODS_DISABLED as its only
  // state.
  const Case cases[] = {
      {[&] { SetFocus(h); }, ODS_FOCUS},
      {[&] { headless::MouseDown(pt.x, pt.y); }, ODS_FOCUS | ODS_SELECTED},
      {[&] { headless::MouseUp(pt.x, pt.y); }, ODS_FOCUS},
      {[&] { EnableWindow(h, FALSE); }, ODS_DISABLED},
  };
  for (const Case& c : cases) {
    // Emptied before each change, so that a draw found afterwards was caused by that change.
    HostLog::Get().m_aDraws.clear();
    c.m_change();
    headless::RunUntilIdle();
    ASSERT_FALSE(HostLog::Get().m_aDraws.empty());
    EXPECT_EQ(HostLog::Get().m_aDraws.back().itemState, c.m_nState);
  }
  // The press and release in the table make one click. Gaining the focus and being disabled send
  // no code.
  EXPECT_THAT(HostLog::Get().Codes(h), ElementsAre(BN_CLICKED));
}

TEST_F(ButtonTest, ClassicLook) {
  // Each button is 40 by 20, so its last pixel is 39, 19 and the inner shadow lies at x = 38 and y
  // = 18.
  HWND hPlain = Make(WC_BUTTONA, "", BS_PUSHBUTTON, RECT{10, 10, 50, 30}, 1);
  HWND hDefault = Make(WC_BUTTONA, "", BS_DEFPUSHBUTTON, RECT{60, 10, 100, 30}, 2);
  HWND hFlat = Make(WC_BUTTONA, "", BS_PUSHBUTTON | BS_FLAT, RECT{110, 10, 150, 30}, 3);
  headless::RunUntilIdle();
  const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kGray = RGB(128, 128, 128),
                 kFace = RGB(192, 192, 192);
  // Plain: white top-left, black bottom-right, gray inner shadow, face.
  EXPECT_EQ(headless::ClientPixel(hPlain, 0, 0), kWhite);
  EXPECT_EQ(headless::ClientPixel(hPlain, 5, 0), kWhite);
  EXPECT_EQ(headless::ClientPixel(hPlain, 39, 19), kBlack);
  EXPECT_EQ(headless::ClientPixel(hPlain, 38, 10), kGray);
  EXPECT_EQ(headless::ClientPixel(hPlain, 10, 18), kGray);
  EXPECT_EQ(headless::ClientPixel(hPlain, 20, 10), kFace);
  // Default: a black ring outside the same edges.
  EXPECT_EQ(headless::ClientPixel(hDefault, 0, 0), kBlack);
  // The ring moves the edges one pixel inwards: the white top line from row 0 to row 1, the black
  // right line from column 39 to 38.
  EXPECT_EQ(headless::ClientPixel(hDefault, 5, 1), kWhite);
  EXPECT_EQ(headless::ClientPixel(hDefault, 38, 10), kBlack);
  // Flat: one black ring, the face inside.
  EXPECT_EQ(headless::ClientPixel(hFlat, 0, 0), kBlack);
  EXPECT_EQ(headless::ClientPixel(hFlat, 1, 1), kFace);

  // Pressed: the plain button sinks (black top-left).
  SendMessageA(hPlain, BM_SETSTATE, TRUE, 0);
  headless::RunUntilIdle();
  EXPECT_EQ(headless::ClientPixel(hPlain, 5, 0), kBlack);
  EXPECT_EQ(headless::ClientPixel(hPlain, 39, 19), kWhite);

  // Focus: a dotted ring three pixels in, every other pixel flipped.
  SendMessageA(hPlain, BM_SETSTATE, FALSE, 0);
  SetFocus(hPlain);
  headless::RunUntilIdle();
  // Flipping a channel of the face colour gives 255 - 192 = 63. Pixels 3 and 5 are flipped, and 4
  // between them is not.
  EXPECT_EQ(headless::ClientPixel(hPlain, 3, 3), RGB(63, 63, 63));
  EXPECT_EQ(headless::ClientPixel(hPlain, 4, 3), kFace);
  EXPECT_EQ(headless::ClientPixel(hPlain, 5, 3), RGB(63, 63, 63));
}

}  // namespace
}  // namespace controltest
