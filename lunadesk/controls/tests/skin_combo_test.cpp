/*
 * Checks the skinned combo box at three levels: the layout and arrow arithmetic on plain
 * rectangles, the looks drawn by direct DrawFrame calls, and the look that follows from pointer,
 * mouse and keyboard input. The fixture creates a parent window and a twelve-item list on the
 * headless platform. Input is simulated there, and the clock is advanced by hand in hover periods,
 * since the control notices the pointer on a timer tick. ExpectLook then compares a few telling
 * client pixels with a LookPixels record.
 */
#include "lunadesk/controls/skin_combo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/testing/gbk_text.h"
#include "platform/testing/headless_test_api.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The skin's colours, written out here rather than taken from the control's
// header, so that a wrong colour there fails.
constexpr COLORREF kRingNormal = RGB(177, 177, 177);
constexpr COLORREF kRingFocus = RGB(122, 162, 1);
constexpr COLORREF kRingDisabled = RGB(200, 200, 200);
constexpr COLORREF kButtonNormal = RGB(177, 177, 177);
constexpr COLORREF kButtonHover = RGB(156, 193, 39);
constexpr COLORREF kButtonDisabled = RGB(220, 220, 220);
// The dropped button's three nested fills, outermost first.
constexpr COLORREF kButtonDropped1 = RGB(115, 149, 10);
constexpr COLORREF kButtonDropped2 = RGB(125, 159, 19);
constexpr COLORREF kButtonDropped3 = RGB(156, 193, 39);

// Where the panel puts the month list, and its id there.
constexpr RECT kListRect = {96, 14, 158, 210};
constexpr UINT kListId = 102;
constexpr int kParentLeft = 100;
constexpr int kParentTop = 80;

// Stands in for the panel: a top-level window with the 12-pixel Song font,
// recording the list's notifications.
class CTestParent : public CWnd {
 public:
  BOOL CreateParent() {
    m_fontSmall.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, Gbk(u8"宋体").c_str());
    // A popup without a frame has its client origin at its window origin, so kParentLeft + x and
    // kParentTop + y are the screen coordinates of client point (x, y).
    return CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, kParentLeft, kParentTop, 300, 260,
                    nullptr, nullptr);
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Recorded before the base class sees it. The low word of wParam is the control id and the
    // high word the notification code.
    if (message == WM_COMMAND) m_aCommands.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }

  CFont m_fontSmall;
  std::vector<WPARAM> m_aCommands;
};

// Counts the paint requests that reach the control.
class CCountingCombo : public CSkinCombo {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Drawing that the control does outside WM_PAINT is not counted, which lets a test tell a
    // direct redraw from a repaint.
    if (message == WM_PAINT) ++m_nPaints;
    return CSkinCombo::WindowProc(message, wParam, lParam);
  }
  int m_nPaints = 0;
};

class SkinComboTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Start(); }

  void TearDown() override {
    // The control goes before the parent it was created in, and the platform is reset once both
    // windows are gone.
    m_pCombo.reset();
    m_pParent.reset();
    headless::Reset();
  }

  // The panel's month list, set up as the panel does.
  void MakeMonthList() {
    m_pParent = std::make_unique<CTestParent>();
    ASSERT_TRUE(m_pParent->CreateParent());
    m_pCombo = std::make_unique<CCountingCombo>();
    ASSERT_TRUE(m_pCombo->Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kListRect, m_pParent.get(), kListId));
    m_pCombo->SetFont(&m_pParent->m_fontSmall);
    m_pCombo->StartHoverTracking();
    // Index -1 means the selection field rather than a list item.
    m_pCombo->SetItemHeight(-1, 14);
    m_pCombo->SetItemHeight(1, 14);
    m_pCombo->ShowWindow(SW_SHOW);
    // The list is not sorted, as CBS_SORT is missing, so the items stay in this order and the
    // index is the number minus one.
    for (int i = 1; i <= 12; ++i) {
      char sz[8];
      std::snprintf(sz, sizeof(sz), "%d", i);
      m_pCombo->AddString(sz);
    }
    // Index 4 shows "5". The keyboard test counts on from here.
    m_pCombo->SetCurSel(4);
    // Lets the first paint finish, so that a test starts from a drawn control with an empty queue.
    headless::RunUntilIdle();
  }

  COLORREF Pixel(int x, int y) const { return headless::ClientPixel(m_pCombo->m_hWnd, x, y); }

  std::unique_ptr<CTestParent> m_pParent;
  std::unique_ptr<CCountingCombo> m_pCombo;
};

TEST(SkinComboLayoutTest, ButtonSpansFortyFourToSixtyInsideTheRings) {
  // Each ring takes one pixel, so the button ends at 62 - 2 = 60 and, being 16 wide, starts at 60
  // - 16 = 44. Vertically it runs from 2 to 20 - 2 = 18.
  const SkinComboLayout layout = ComputeSkinComboLayout(CRect(0, 0, 62, 20), 16);
  EXPECT_EQ(layout.rcOuterRing, CRect(0, 0, 62, 20));
  EXPECT_EQ(layout.rcInnerRing, CRect(1, 1, 61, 19));
  EXPECT_EQ(layout.rcButton, CRect(44, 2, 60, 18));
}

TEST(SkinComboLayoutTest, ArrowNormalAndPressed) {
  // The arrow is centred on x = (44 + 60) / 2 = 52, 4 to either side and 4 deep. The fill point
  // (50, 9) lies inside the outline, which at y = 9 reaches from x = 49 to 55.
  const ComboArrowShape normal = ComputeComboArrow(CRect(44, 2, 60, 18), false);
  EXPECT_EQ(normal.ptLeft, CPoint(48, 8));
  EXPECT_EQ(normal.ptRight, CPoint(56, 8));
  EXPECT_EQ(normal.ptTip, CPoint(52, 12));
  EXPECT_EQ(normal.ptFill, CPoint(50, 9));
  // Pressing shifts all four points by one pixel right and down.
  const ComboArrowShape pressed = ComputeComboArrow(CRect(44, 2, 60, 18), true);
  EXPECT_EQ(pressed.ptLeft, CPoint(49, 9));
  EXPECT_EQ(pressed.ptRight, CPoint(57, 9));
  EXPECT_EQ(pressed.ptTip, CPoint(53, 13));
  EXPECT_EQ(pressed.ptFill, CPoint(51, 10));
}

TEST_F(SkinComboTest, ClosedControlIsSixtyTwoByTwenty) {
  MakeMonthList();
  CRect rc;
  m_pCombo->GetClientRect(&rc);
  // The width is 158 - 96 = 62. The 196 pixels of height in kListRect include the dropped list, so
  // the closed control is much lower than the rectangle.
  EXPECT_EQ(rc, CRect(0, 0, 62, 20));
  EXPECT_EQ(::GetSystemMetrics(SM_CXHTHUMB), 16);
}

// Pixels that tell the looks apart: ring, inner ring, the button's corners
// and the points where a normal and a pressed arrow differ.
struct LookPixels {
  COLORREF crRing;
  COLORREF crTopLeft;      // (44, 2)
  COLORREF crSecond;       // (45, 3)
  COLORREF crThird;        // (46, 4)
  COLORREF crBottomRight;  // (59, 17)
  // Chooses which set of arrow points ExpectLook checks.
  bool bPressedArrow;
  // Left out by the enabled looks; the disabled look sets it to the button face colour.
  COLORREF crField = kWhite;  // the selection field left of the button
};

// Samples the control at fixed client points that hold only for a 62 x 20 control with a 16-pixel
// button. Opposite corners are read for each ring, since the far one, (61, 19) or (60, 18), also
// shows that the ring has the right size.
void ExpectLook(HWND hCombo, const LookPixels& look) {
  auto px = [&](int x, int y) { return headless::ClientPixel(hCombo, x, y); };
  EXPECT_EQ(px(0, 0), look.crRing);
  EXPECT_EQ(px(61, 19), look.crRing);
  EXPECT_EQ(px(1, 1), kWhite);
  EXPECT_EQ(px(60, 18), kWhite);
  EXPECT_EQ(px(43, 10), look.crField);
  // Each of these three points lies one pixel deeper than the last, so nested fills show three
  // colours where a plain button shows one.
  EXPECT_EQ(px(44, 2), look.crTopLeft);
  EXPECT_EQ(px(45, 3), look.crSecond);
  EXPECT_EQ(px(46, 4), look.crThird);
  EXPECT_EQ(px(59, 17), look.crBottomRight);
  if (look.bPressedArrow) {
    // This is the left end of the normal arrow. When pressed, the arrow starts at (49, 9), so the
    // button's innermost fill must show here.
    EXPECT_EQ(px(48, 8), look.crThird);
    EXPECT_EQ(px(49, 9), kWhite);
    EXPECT_EQ(px(57, 9), kWhite);
    EXPECT_EQ(px(53, 13), kWhite);
    EXPECT_EQ(px(53, 14), look.crThird);
  } else {
    EXPECT_EQ(px(48, 8), kWhite);
    EXPECT_EQ(px(56, 8), kWhite);
    EXPECT_EQ(px(52, 12), kWhite);
    EXPECT_EQ(px(52, 10), kWhite);  // filled inside
    // This is the right end of the pressed arrow and the next line its tip; in the normal look
    // both must show the button's fill.
    EXPECT_EQ(px(57, 9), look.crBottomRight);
    EXPECT_EQ(px(52, 13), look.crBottomRight);
  }
}

// One plain fill, so the four button samples agree. The field colour keeps its default, white.
constexpr LookPixels kNormalLook = {kRingNormal, kButtonNormal, kButtonNormal, kButtonNormal,
                                    kButtonNormal, false};
constexpr LookPixels kHoverLook = {kRingNormal, kButtonHover, kButtonHover, kButtonHover,
                                   kButtonHover, false};

TEST_F(SkinComboTest, DrawFrameLooksOnExactPixels) {
  // The ring follows the focus and the button follows the look passed in, so the two are varied
  // separately. The cases share one control and run in order, so a look must also fully replace
  // the one before it: "focused" follows "dropped" and may show nothing of its nested fills.
  const struct {
    const char* pszName;
    int nLook;
    bool bFocus;
    bool bEnabled;
    LookPixels expected;
  } kCases[] = {
      {"normal", kComboLookNormal, false, true, kNormalLook},
      {"hover", kComboLookHover, false, true, kHoverLook},
      {"dropped", kComboLookDropped, false, true,
       {kRingNormal, kButtonDropped1, kButtonDropped2, kButtonDropped3, kButtonDropped3,
        true}},
      {"focused", kComboLookNormal, true, true,
       {kRingFocus, kButtonNormal, kButtonNormal, kButtonNormal, kButtonNormal, false}},
      {"focused hover", kComboLookHover, true, true,
       {kRingFocus, kButtonHover, kButtonHover, kButtonHover, kButtonHover, false}},
  };
  MakeMonthList();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszName);
    ::SetFocus(c.bFocus ? m_pCombo->m_hWnd : m_pParent->m_hWnd);
    // Handles whatever the focus change set off before DrawFrame runs, so that the pixels read
    // below are those DrawFrame left.
    headless::RunUntilIdle();
    m_pCombo->DrawFrame(c.nLook);
    ExpectLook(m_pCombo->m_hWnd, c.expected);
  }
}

TEST_F(SkinComboTest, DisabledLookWhateverTheLookAsked) {
  MakeMonthList();
  m_pCombo->EnableWindow(FALSE);
  headless::RunUntilIdle();
  // The disabled control has an unpressed arrow, even when the dropped look is asked for.
  const LookPixels disabled = {kRingDisabled,   kButtonDisabled, kButtonDisabled,
                               kButtonDisabled, kButtonDisabled, false,
                               ::GetSysColor(COLOR_BTNFACE)};
  for (int nLook : {kComboLookNormal, kComboLookHover, kComboLookDropped}) {
    SCOPED_TRACE(nLook);
    m_pCombo->DrawFrame(nLook);
    ExpectLook(m_pCombo->m_hWnd, disabled);
  }
  // Hovering changes nothing either.
  headless::MouseMove(m_pCombo->m_hWnd, 10, 10);
  // One full period, so a hover tick would have had time to change the look.
  headless::AdvanceClock(kComboHoverPeriodMs);
  ExpectLook(m_pCombo->m_hWnd, disabled);
}

TEST_F(SkinComboTest, HoverComesAndGoesWithinOneTickWithoutARepaint) {
  MakeMonthList();
  ::SetFocus(m_pParent->m_hWnd);
  // This overload takes screen coordinates, the one with a window handle takes client coordinates.
  // The point is at x = 5 in the parent, left of the control, which starts at 96.
  headless::MouseMove(kParentLeft + 5, kParentTop + 150);
  headless::AdvanceClock(kComboHoverPeriodMs);
  EXPECT_TRUE(m_pCombo->IsPointerOutside());
  ExpectLook(m_pCombo->m_hWnd, kNormalLook);

  // Taken after the control has settled; the same count at the end shows that the hover looks were
  // drawn without a WM_PAINT.
  const int nPaints = m_pCombo->m_nPaints;
  headless::MouseMove(m_pCombo->m_hWnd, 20, 10);
  headless::RunUntilIdle();
  ExpectLook(m_pCombo->m_hWnd, kNormalLook);  // not before the tick
  headless::AdvanceClock(kComboHoverPeriodMs);
  EXPECT_TRUE(m_pCombo->IsPointerOver());
  EXPECT_FALSE(m_pCombo->IsPointerOutside());
  ExpectLook(m_pCombo->m_hWnd, kHoverLook);

  // The window rectangle's edge counts: its last column is inside, the next
  // one is not.
  headless::MouseMove(m_pCombo->m_hWnd, 61, 19);
  headless::AdvanceClock(kComboHoverPeriodMs);
  ExpectLook(m_pCombo->m_hWnd, kHoverLook);
  headless::MouseMove(m_pCombo->m_hWnd, 62, 19);
  headless::AdvanceClock(kComboHoverPeriodMs);
  EXPECT_TRUE(m_pCombo->IsPointerOutside());
  EXPECT_FALSE(m_pCombo->IsPointerOver());
  ExpectLook(m_pCombo->m_hWnd, kNormalLook);
  EXPECT_EQ(m_pCombo->m_nPaints, nPaints);
}

TEST_F(SkinComboTest, WithoutTrackingThereIsNoHover) {
  // Built by hand because MakeMonthList calls StartHoverTracking, the very step this test leaves
  // out.
  m_pParent = std::make_unique<CTestParent>();
  ASSERT_TRUE(m_pParent->CreateParent());
  m_pCombo = std::make_unique<CCountingCombo>();
  ASSERT_TRUE(m_pCombo->Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, kListRect, m_pParent.get(),
                               kListId));
  headless::MouseMove(m_pCombo->m_hWnd, 20, 10);
  // Several periods, so that a running poll would have noticed the pointer.
  headless::AdvanceClock(5 * kComboHoverPeriodMs);
  EXPECT_FALSE(m_pCombo->IsPointerOver());
  ExpectLook(m_pCombo->m_hWnd, kNormalLook);
}

TEST_F(SkinComboTest, DroppedByMouseShowsTheDroppedLookWhateverThePointerDoes) {
  MakeMonthList();
  const LookPixels dropped = {kRingFocus,      kButtonDropped1, kButtonDropped2,
                              kButtonDropped3, kButtonDropped3, true};
  // The point is on the button, which spans x = 44 to 59. The click also brings the focus, hence
  // the focus ring in the expected look.
  headless::Click(m_pCombo->m_hWnd, 50, 10);
  headless::AdvanceClock(kComboHoverPeriodMs);
  ASSERT_TRUE(m_pCombo->GetDroppedState());
  ExpectLook(m_pCombo->m_hWnd, dropped);

  // Over the list, outside the control.
  headless::MouseMove(m_pCombo->m_hWnd, 20, 40);
  headless::AdvanceClock(kComboHoverPeriodMs);
  // y = 40 is below the 20-pixel control. The open list does not count as part of it, yet the
  // dropped look stays, because being dropped outranks where the pointer is.
  EXPECT_TRUE(m_pCombo->IsPointerOutside());
  ExpectLook(m_pCombo->m_hWnd, dropped);
  headless::MouseMove(m_pCombo->m_hWnd, 20, 10);
  headless::AdvanceClock(kComboHoverPeriodMs);
  ExpectLook(m_pCombo->m_hWnd, dropped);

  // Choosing the third item closes the list and tells the owner.
  m_pParent->m_aCommands.clear();
  const int nItemHeight = m_pCombo->GetItemHeight(0);
  // Aims at the middle of the third row: 20 for the closed control, 1 for the list's border, two
  // whole rows and half of another. With rows of 14 that would be 20 + 1 + 28 + 7 = 56.
  headless::Click(m_pCombo->m_hWnd, 20, 20 + 1 + 2 * nItemHeight + nItemHeight / 2);
  headless::AdvanceClock(kComboHoverPeriodMs);
  EXPECT_FALSE(m_pCombo->GetDroppedState());
  EXPECT_EQ(m_pCombo->GetCurSel(), 2);
  // Searches the record instead of comparing it whole, since other notifications of the list may
  // be in it too.
  EXPECT_NE(std::find(m_pParent->m_aCommands.begin(), m_pParent->m_aCommands.end(),
                      MAKEWPARAM(kListId, CBN_SELCHANGE)),
            m_pParent->m_aCommands.end());
  // The pointer is still where the list was, below the control, so the look is normal and not
  // hover; the focus stays.
  ExpectLook(m_pCombo->m_hWnd, {kRingFocus, kButtonNormal, kButtonNormal, kButtonNormal,
                                kButtonNormal, false});
}

TEST_F(SkinComboTest, DroppedAndClosedByKeyboard) {
  MakeMonthList();
  // Parks the pointer away from the control, so that no hover look mixes with what the keys do.
  headless::MouseMove(kParentLeft + 5, kParentTop + 150);
  headless::AdvanceClock(kComboHoverPeriodMs);
  m_pCombo->SetFocus();
  headless::KeyPress(VK_F4);
  headless::AdvanceClock(kComboHoverPeriodMs);
  ASSERT_TRUE(m_pCombo->GetDroppedState());
  ExpectLook(m_pCombo->m_hWnd, {kRingFocus, kButtonDropped1, kButtonDropped2, kButtonDropped3,
                                kButtonDropped3, true});
  // Moves the selection from index 4 to 5; Return then closes the list and keeps it.
  headless::KeyPress(VK_DOWN);
  headless::KeyPress(VK_RETURN);
  headless::AdvanceClock(kComboHoverPeriodMs);
  EXPECT_FALSE(m_pCombo->GetDroppedState());
  EXPECT_EQ(m_pCombo->GetCurSel(), 5);
  ExpectLook(m_pCombo->m_hWnd, {kRingFocus, kButtonNormal, kButtonNormal, kButtonNormal,
                                kButtonNormal, false});

  headless::KeyPress(VK_F4);
  headless::AdvanceClock(kComboHoverPeriodMs);
  ASSERT_TRUE(m_pCombo->GetDroppedState());
  // Escape closes the list without a choice, so index 5 from the first round must survive.
  headless::KeyPress(VK_ESCAPE);
  headless::AdvanceClock(kComboHoverPeriodMs);
  EXPECT_FALSE(m_pCombo->GetDroppedState());
  EXPECT_EQ(m_pCombo->GetCurSel(), 5);
  EXPECT_EQ(headless::ClientPixel(m_pCombo->m_hWnd, 44, 2), kButtonNormal);
}

TEST_F(SkinComboTest, FullPaintKeepsTheHoverLook) {
  MakeMonthList();
  headless::MouseMove(m_pCombo->m_hWnd, 20, 10);
  headless::AdvanceClock(kComboHoverPeriodMs);
  m_pCombo->Invalidate(FALSE);
  // The clock does not advance after Invalidate, so the hover look must come from the paint itself
  // and not from a later tick.
  headless::RunUntilIdle();
  ExpectLook(m_pCombo->m_hWnd, kHoverLook);
}

TEST_F(SkinComboTest, TickThatChangesNothingDrawsNothing) {
  MakeMonthList();
  headless::MouseMove(m_pCombo->m_hWnd, 20, 10);
  headless::AdvanceClock(kComboHoverPeriodMs);
  ExpectLook(m_pCombo->m_hWnd, kHoverLook);
  // Marks over the rings and the button stay as long as the pointer stays.
  constexpr COLORREF kMark = RGB(255, 0, 255);
  // Drawing on the window's DC does not invalidate anything, so the marks vanish only if the
  // control draws over them.
  HDC hdc = ::GetDC(m_pCombo->m_hWnd);
  for (const POINT pt : {POINT{0, 0}, POINT{1, 1}, POINT{44, 2}, POINT{52, 10}}) ::SetPixel(hdc, pt.x, pt.y, kMark);
  ::ReleaseDC(m_pCombo->m_hWnd, hdc);
  // Still inside the control: the ticks that follow find the same state as before and have nothing
  // to draw.
  headless::MouseMove(m_pCombo->m_hWnd, 30, 12);
  headless::AdvanceClock(5 * kComboHoverPeriodMs);
  for (const POINT pt : {POINT{0, 0}, POINT{1, 1}, POINT{44, 2}, POINT{52, 10}}) {
    EXPECT_EQ(headless::ClientPixel(m_pCombo->m_hWnd, pt.x, pt.y), kMark) << pt.x << "," << pt.y;
  }
}

TEST_F(SkinComboTest, PollSleepsWhileThePointerIsAwayAndWakesWhenItComes) {
  MakeMonthList();
  headless::MouseMove(kParentLeft + 5, kParentTop + 150);
  headless::AdvanceClock(kComboHoverPeriodMs);
  EXPECT_TRUE(m_pCombo->IsPointerOutside());
  // The tick that finds the pointer outside also stops the poll.
  EXPECT_FALSE(m_pCombo->IsPolling());
  // Away, over the parent or off every window, nothing wakes it.
  headless::MouseMove(kParentLeft + 250, kParentTop + 200);
  headless::MouseMove(5, 5);
  headless::AdvanceClock(100 * kComboHoverPeriodMs);
  EXPECT_FALSE(m_pCombo->IsPolling());
  ExpectLook(m_pCombo->m_hWnd, kNormalLook);

  // Over the control the poll runs and the look follows within one period,
  // in and out again.
  headless::MouseMove(m_pCombo->m_hWnd, 30, 10);
  // No time passes here: the mouse message alone must restart the poll, and the look follows at
  // the next tick.
  headless::RunUntilIdle();
  EXPECT_TRUE(m_pCombo->IsPolling());
  headless::AdvanceClock(kComboHoverPeriodMs);
  ExpectLook(m_pCombo->m_hWnd, kHoverLook);
  headless::AdvanceClock(10 * kComboHoverPeriodMs);
  // The poll must go on while the pointer is over the control, because a tick is what notices that
  // it has left.
  EXPECT_TRUE(m_pCombo->IsPolling());
  headless::MouseMove(5, 5);
  headless::AdvanceClock(kComboHoverPeriodMs);
  ExpectLook(m_pCombo->m_hWnd, kNormalLook);
  EXPECT_FALSE(m_pCombo->IsPolling());
}

TEST_F(SkinComboTest, StartingAgainLooksAtThePointerOnce) {
  MakeMonthList();
  headless::MouseMove(m_pCombo->m_hWnd, 30, 10);
  headless::AdvanceClock(kComboHoverPeriodMs);
  ExpectLook(m_pCombo->m_hWnd, kHoverLook);
  // The pointer leaves without the control hearing of it, as when the
  // window was away; starting again finds it gone.
  m_pCombo->KillTimer(IDT_COMBO_HOVER);
  headless::MouseMove(5, 5);
  headless::AdvanceClock(kComboHoverPeriodMs);
  // Without its timer the control cannot notice the change, so the old look is still there.
  ExpectLook(m_pCombo->m_hWnd, kHoverLook);
  // Starting must look at the pointer even though it is outside and no mouse message will come.
  // One tick corrects the look, and the poll goes back to sleep.
  m_pCombo->StartHoverTracking();
  headless::AdvanceClock(kComboHoverPeriodMs);
  ExpectLook(m_pCombo->m_hWnd, kNormalLook);
  EXPECT_FALSE(m_pCombo->IsPolling());
}

}  // namespace
