/*
 * Drives the numeric field with its two arrows through simulated typing, clicks, hovering and
 * focus changes, and checks its text, its pixels and the notifications its parent receives. The
 * edit child does not exist until the first paint, so most tests run the queue until idle before
 * they touch it. Text of fewer than four characters is left alone while it is typed; from four on
 * it is clamped to the range and reported. The last such text is remembered and comes back when
 * the focus leaves a text that is too short. The layout arithmetic is tested separately, without
 * windows.
 */
#include "lunadesk/controls/spin_edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "platform/testing/headless_test_api.h"

// Reaches the control's inner state, which has no public accessor.
class CSpinEditTestAccess {
 public:
  static const CString& LastText(const CSpinEdit& spin) { return spin.m_strLastText; }
  // The flags are handed out as int, so tests compare them with 0 and 1.
  static int Focused(const CSpinEdit& spin) { return spin.m_bFocused; }
  static int Hover(const CSpinEdit& spin) { return spin.m_bHover; }
  static int UpPressed(const CSpinEdit& spin) { return spin.m_bUpPressed; }
  static int DownPressed(const CSpinEdit& spin) { return spin.m_bDownPressed; }
  // Asks the bitmap itself for its size, so a surface that was not rebuilt after a resize shows
  // up.
  static CSize MemorySize(const CSpinEdit& spin) {
    BITMAP bm{};
    spin.m_bmpMem.GetBitmap(&bm);
    return CSize(bm.bmWidth, bm.bmHeight);
  }
};

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(177, 177, 177);
constexpr COLORREF kGreen = RGB(122, 162, 0);
constexpr COLORREF kArrowGrey = RGB(102, 102, 102);

// Where the panel puts the year field, and its id there.
constexpr RECT kFieldRect = {15, 14, 86, 34};
constexpr UINT kFieldId = 103;

struct Notification {
  WPARAM wParam;
  std::string strText;
};

// Stands in for the panel: records the field's notifications with a copy
// of the text they point to, and what the field's value read back then.
class CTestParent : public CWnd {
 public:
  BOOL CreateParent() {
    return CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 80, 200, 120, nullptr,
                    nullptr);
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SPINEDIT_CHANGED) {
      // The text is copied while the message is being handled, because the tests read the record
      // long after the sender's pointer may have gone stale.
      m_aNotes.push_back(Notification{wParam, reinterpret_cast<LPCSTR>(lParam)});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

  std::vector<Notification> m_aNotes;
};

class SpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Start(); }

  void TearDown() override {
    // The field goes first, while the parent window it lives in still exists.
    m_pSpin.reset();
    m_pParent.reset();
    headless::Reset();
  }

  // The panel's year field: range 1901..2050, step 1, painted once.
  void MakeYearField(int nYear, bool bPaint = true) {
    m_pParent = std::make_unique<CTestParent>();
    ASSERT_TRUE(m_pParent->CreateParent());
    m_pSpin = std::make_unique<CSpinEdit>();
    ASSERT_TRUE(m_pSpin->Create("Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, kFieldRect,
                                m_pParent.get(), kFieldId));
    m_pSpin->SetRange(1901, 2050);
    m_pSpin->SetValue(nYear);
    m_pSpin->SetStep(1);
    // With bPaint false the first paint stays pending, and with it the creation of the edit child.
    if (bPaint) headless::RunUntilIdle();
  }

  // Null until the first paint has created the edit child.
  HWND Edit() const { return m_pSpin->GetEdit() != nullptr ? m_pSpin->GetEdit()->m_hWnd : nullptr; }

  std::string EditText() const {
    char sz[64] = "";
    ::GetWindowTextA(Edit(), sz, sizeof(sz));
    return sz;
  }

  std::vector<std::string> NotedTexts() const {
    std::vector<std::string> a;
    for (const Notification& n : m_pParent->m_aNotes) a.push_back(n.strText);
    return a;
  }

  COLORREF Pixel(int x, int y) const { return headless::ClientPixel(m_pSpin->m_hWnd, x, y); }

  std::unique_ptr<CTestParent> m_pParent;
  std::unique_ptr<CSpinEdit> m_pSpin;
};

TEST_F(SpinEditTest, FirstPaintCreatesTheEditChildWithTheValueAndNotifies) {
  MakeYearField(2026, false);
  // Creating the control and setting its value is not enough to bring the edit child into being,
  // nor to notify the parent.
  EXPECT_EQ(m_pSpin->GetEdit(), nullptr);
  EXPECT_TRUE(m_pParent->m_aNotes.empty());
  headless::RunUntilIdle();
  ASSERT_NE(Edit(), nullptr);
  EXPECT_EQ(::GetDlgCtrlID(Edit()), static_cast<int>(IDC_SPIN_EDIT));
  EXPECT_EQ(EditText(), "2026");
  EXPECT_EQ(NotedTexts(), std::vector<std::string>{"2026"});
  EXPECT_EQ(m_pParent->m_aNotes[0].wParam, kFieldId);
  EXPECT_EQ(m_pSpin->GetValue(), 2026);
  // The first text already has four characters, so it also becomes the text to fall back on.
  EXPECT_EQ(CSpinEditTestAccess::LastText(*m_pSpin), "2026");
}

TEST_F(SpinEditTest, TypingActsOnlyOnFourCharacters) {
  MakeYearField(2026);
  m_pParent->m_aNotes.clear();
  ::SetFocus(Edit());
  ::SendMessageA(Edit(), EM_SETSEL, 0, -1);
  headless::TypeText("2");
  // The queue is emptied after each key, so the field gets the chance to react to "2", "20" and
  // "205" one by one.
  headless::RunUntilIdle();
  headless::TypeText("0");
  headless::RunUntilIdle();
  headless::TypeText("5");
  headless::RunUntilIdle();
  EXPECT_EQ(EditText(), "205");
  EXPECT_TRUE(m_pParent->m_aNotes.empty());
  headless::TypeText("5");
  headless::RunUntilIdle();
  EXPECT_EQ(EditText(), "2050");
  EXPECT_EQ(NotedTexts(), std::vector<std::string>{"2050"});
  DWORD nStart = 0;
  DWORD nEnd = 0;
  ::SendMessageA(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&nStart), reinterpret_cast<LPARAM>(&nEnd));
  // Both ends at 4: the caret stands behind the text and nothing is selected.
  EXPECT_EQ(nStart, 4u);
  EXPECT_EQ(nEnd, 4u);
}

// Selection of the edit child as (start, end).
std::pair<DWORD, DWORD> SelectionOf(HWND hEdit) {
  DWORD nStart = 0;
  DWORD nEnd = 0;
  ::SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&nStart), reinterpret_cast<LPARAM>(&nEnd));
  return {nStart, nEnd};
}

TEST(SpinEditLayoutTest, PanelFieldGeometry) {
  // The size of kFieldRect: 86 - 15 = 71 wide and 34 - 14 = 20 high.
  const SpinEditLayout layout = ComputeSpinEditLayout(CRect(0, 0, 71, 20), false, false);
  // The edit starts 7 from the left, ends 25 before the right edge (71 - 25 = 46) and is 14 high,
  // centred: (20 - 14) / 2 = 3.
  EXPECT_EQ(layout.rcEdit, CRect(7, 3, 46, 17));
  // The separator's place depends on the height as well: 71 - 20 - 2 = 49. The buttons begin 3
  // further on, at 52, and stop one pixel short of the frame.
  EXPECT_EQ(layout.nSeparatorX, 49);
  EXPECT_EQ(layout.rcButtons, CRect(52, 1, 70, 19));
  EXPECT_EQ(layout.rcUp, CRect(52, 1, 70, 10));
  EXPECT_EQ(layout.rcDown, CRect(52, 10, 70, 19));
  // The extra parentheses are needed: the preprocessor would otherwise take the commas inside the
  // braces as separators between macro arguments.
  EXPECT_EQ((CRect{layout.boxUp.nLeft, layout.boxUp.nTop, layout.boxUp.nRight, layout.boxUp.nBottom}),
            CRect(56, 3, 64, 7));
  EXPECT_EQ((CRect{layout.boxDown.nLeft, layout.boxDown.nTop, layout.boxDown.nRight, layout.boxDown.nBottom}),
            CRect(56, 12, 64, 16));
}

TEST(SpinEditLayoutTest, PressedArrowsMoveAwayFromTheCentre) {
  // The up arrow's box moves from 3..7 to 2..6 while the down arrow's stays at 12; below, the down
  // arrow goes from 12..16 to 13..17 and the up arrow stays.
  const SpinEditLayout up = ComputeSpinEditLayout(CRect(0, 0, 71, 20), true, false);
  EXPECT_EQ(up.boxUp.nTop, 2);
  EXPECT_EQ(up.boxUp.nBottom, 6);
  EXPECT_EQ(up.boxDown.nTop, 12);
  const SpinEditLayout down = ComputeSpinEditLayout(CRect(0, 0, 71, 20), false, true);
  EXPECT_EQ(down.boxUp.nTop, 3);
  EXPECT_EQ(down.boxDown.nTop, 13);
  EXPECT_EQ(down.boxDown.nBottom, 17);
}

TEST(SpinEditLayoutTest, OddHeightsAndOffsetsUseIntegerDivision) {
  // 30 x 15 at (10, 5): H = 15.
  const SpinEditLayout layout = ComputeSpinEditLayout(CRect(10, 5, 90, 20), false, false);
  // The right end is 90 - 25 = 65.
  EXPECT_EQ(layout.rcEdit, CRect(17, 5, 65, 19));  // top 5 + (15 - 14) / 2
  // 90 - 15 - 2 = 73, with 15 the height.
  EXPECT_EQ(layout.nSeparatorX, 73);
  // Half of 13 is rounded down to 6, so the upper button is 6 high and the lower one 7.
  EXPECT_EQ(layout.rcUp, CRect(76, 6, 89, 12));     // mid 6 + (19 - 6) / 2
  EXPECT_EQ(layout.rcDown, CRect(76, 12, 89, 19));
}

TEST_F(SpinEditTest, RestingLookOnExactPixels) {
  MakeYearField(2026);
  // Move focus and pointer away so that nothing is active.
  ::SetFocus(m_pParent->m_hWnd);
  headless::RunUntilIdle();
  // An arrow's box includes its right and bottom pixels, unlike a CRect: the up arrow's box ends
  // at (64, 7) and that pixel is painted. The white points (60, 2) and (60, 17) are where the tips
  // would be if the arrows were pressed.
  const struct {
    int x;
    int y;
    COLORREF cr;
  } kCases[] = {
      {0, 0, kGrey},     {70, 19, kGrey},   {35, 0, kGrey},   {0, 10, kGrey},   // frame
      {49, 1, kGrey},    {49, 18, kGrey},                                       // separator
      {50, 10, kWhite},  {2, 2, kWhite},    {69, 10, kWhite},                  // field
      {60, 3, kArrowGrey}, {56, 7, kArrowGrey}, {64, 7, kArrowGrey}, {60, 2, kWhite},  // up arrow
      {60, 16, kArrowGrey}, {56, 12, kArrowGrey}, {60, 17, kWhite},                   // down arrow
  };
  for (const auto& c : kCases) EXPECT_EQ(Pixel(c.x, c.y), c.cr) << c.x << "," << c.y;
}

TEST_F(SpinEditTest, HoverTurnsFrameAndArrowGreen) {
  MakeYearField(2026);
  ::SetFocus(m_pParent->m_hWnd);
  headless::MouseMove(m_pSpin->m_hWnd, 60, 14);
  headless::RunUntilIdle();
  EXPECT_EQ(CSpinEditTestAccess::Hover(*m_pSpin), 1);
  // The control captures the mouse while hovered, so that it still receives the move that takes
  // the pointer outside.
  EXPECT_EQ(::GetCapture(), m_pSpin->m_hWnd);
  EXPECT_EQ(Pixel(0, 0), kGreen);
  EXPECT_EQ(Pixel(49, 5), kGreen);
  EXPECT_EQ(Pixel(60, 16), kGreen);      // down arrow under the pointer
  EXPECT_EQ(Pixel(60, 3), kArrowGrey);  // up arrow not

  // Over the edit child the control lets go of the mouse.
  headless::MouseMove(m_pSpin->m_hWnd, 20, 10);
  headless::RunUntilIdle();
  EXPECT_EQ(::GetCapture(), nullptr);

  // Leaving over the control's own area ends the hover.
  headless::MouseMove(m_pSpin->m_hWnd, 60, 5);
  headless::RunUntilIdle();
  headless::MouseMove(m_pSpin->m_hWnd, 60, 40);
  headless::RunUntilIdle();
  EXPECT_EQ(CSpinEditTestAccess::Hover(*m_pSpin), 0);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(Pixel(0, 0), kGrey);
}

TEST_F(SpinEditTest, LeavingThroughTheEditEndsTheHoverWithinOnePoll) {
  MakeYearField(2026);
  ::SetFocus(m_pParent->m_hWnd);
  headless::MouseMove(m_pSpin->m_hWnd, 60, 5);
  headless::MouseMove(m_pSpin->m_hWnd, 20, 10);
  headless::RunUntilIdle();
  // The hover outlives the capture: the pointer is over the edit, which is still within the field,
  // so the frame stays green.
  ASSERT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(Pixel(0, 0), kGreen);
  // Straight from the edit out of the field: the field does not hear it,
  // but looks within one poll.
  headless::MouseMove(m_pSpin->m_hWnd, 20, 40);
  headless::RunUntilIdle();
  // With no capture held, only the passing of time can end the hover here.
  headless::AdvanceClock(kSpinLeavePollMs);
  EXPECT_EQ(CSpinEditTestAccess::Hover(*m_pSpin), 0);
  EXPECT_EQ(Pixel(0, 0), kGrey);
  EXPECT_EQ(Pixel(60, 3), kArrowGrey);
}

TEST_F(SpinEditTest, PressedArrowMovesOnePixelUntilRelease) {
  MakeYearField(2026);
  const POINT ptUp = headless::ClientToScreenPoint(m_pSpin->m_hWnd, 60, 5);
  headless::MouseMove(ptUp.x, ptUp.y);
  headless::MouseDown(ptUp.x, ptUp.y);
  headless::RunUntilIdle();
  EXPECT_EQ(CSpinEditTestAccess::UpPressed(*m_pSpin), 1);
  EXPECT_EQ(Pixel(60, 2), kGreen);  // the tip one pixel higher
  // The left end of the arrow's base at rest. The whole arrow has moved up, so the base is now at
  // y = 6.
  EXPECT_EQ(Pixel(56, 7), kWhite);
  EXPECT_EQ(Pixel(56, 6), kGreen);
  headless::MouseUp(ptUp.x, ptUp.y);
  headless::RunUntilIdle();
  EXPECT_EQ(CSpinEditTestAccess::UpPressed(*m_pSpin), 0);
  EXPECT_EQ(Pixel(60, 2), kWhite);
  // Released but still under the pointer, so the arrow is back in place and remains green.
  EXPECT_EQ(Pixel(60, 3), kGreen);

  const POINT ptDown = headless::ClientToScreenPoint(m_pSpin->m_hWnd, 60, 14);
  headless::MouseMove(ptDown.x, ptDown.y);
  headless::MouseDown(ptDown.x, ptDown.y);
  headless::RunUntilIdle();
  EXPECT_EQ(CSpinEditTestAccess::DownPressed(*m_pSpin), 1);
  EXPECT_EQ(Pixel(60, 17), kGreen);  // the tip one pixel lower
  EXPECT_EQ(Pixel(56, 12), kWhite);
  // Moving out of the control lets go of the arrow.
  headless::MouseMove(ptDown.x, ptDown.y + 30);
  headless::RunUntilIdle();
  // The button is still held down at this point; leaving alone is enough to release the arrow.
  EXPECT_EQ(CSpinEditTestAccess::DownPressed(*m_pSpin), 0);
  EXPECT_EQ(Pixel(60, 17), kWhite);
  headless::MouseUp(ptDown.x, ptDown.y + 30);
  headless::RunUntilIdle();
}

TEST_F(SpinEditTest, ArrowsStepTheValueAndNotify) {
  MakeYearField(2026);
  m_pParent->m_aNotes.clear();
  headless::Click(m_pSpin->m_hWnd, 60, 5);
  headless::RunUntilIdle();
  EXPECT_EQ(EditText(), "2027");
  headless::Click(m_pSpin->m_hWnd, 60, 14);
  headless::Click(m_pSpin->m_hWnd, 60, 14);
  headless::RunUntilIdle();
  EXPECT_EQ(EditText(), "2025");
  // One notification for each step, including the 2026 passed on the way down.
  EXPECT_EQ(NotedTexts(), (std::vector<std::string>{"2027", "2026", "2025"}));
  EXPECT_EQ(m_pParent->m_aNotes.back().wParam, kFieldId);
  EXPECT_EQ(m_pSpin->GetValue(), 2025);
  // The arrow leaves the whole text selected.
  EXPECT_EQ(SelectionOf(Edit()), (std::pair<DWORD, DWORD>{0, 4}));
}

TEST_F(SpinEditTest, ArrowsAtTheBoundsKeepTheBoundAndStillNotify) {
  const struct {
    int nYear;
    int y;
    const char* pszText;
  } kCases[] = {
      {2050, 5, "2050"},   // up at the maximum
      {1901, 14, "1901"},  // down at the minimum
  };
  // Each round builds a new field and parent. Both are released at the end, the field first:
  // otherwise MakeYearField would replace the old parent while the old field still lived in it.
  for (const auto& c : kCases) {
    MakeYearField(c.nYear);
    m_pParent->m_aNotes.clear();
    headless::Click(m_pSpin->m_hWnd, 60, c.y);
    headless::RunUntilIdle();
    EXPECT_EQ(EditText(), c.pszText);
    // The step changes nothing, yet the parent is told once more.
    EXPECT_EQ(NotedTexts(), std::vector<std::string>{c.pszText});
    m_pSpin.reset();
    m_pParent.reset();
  }
}

TEST_F(SpinEditTest, UpArrowOnAShortTextChecksOnlyTheMaximum) {
  MakeYearField(2026);
  ::SetWindowTextA(Edit(), "19");
  headless::RunUntilIdle();
  m_pParent->m_aNotes.clear();
  headless::Click(m_pSpin->m_hWnd, 60, 5);
  headless::RunUntilIdle();
  // 19 + 1 = 20 is far below the minimum of 1901 and still stands. It is reported as well,
  // although it has only two characters, so the four-character rule for typing does not hold for
  // the arrows.
  EXPECT_EQ(EditText(), "20");
  EXPECT_EQ(NotedTexts(), std::vector<std::string>{"20"});
}

TEST_F(SpinEditTest, DoubleClickOnAnArrowStepsTwice) {
  MakeYearField(2026);
  m_pParent->m_aNotes.clear();
  const POINT pt = headless::ClientToScreenPoint(m_pSpin->m_hWnd, 60, 5);
  headless::DoubleClick(pt.x, pt.y);
  headless::RunUntilIdle();
  EXPECT_EQ(EditText(), "2028");
  // Both presses of the double click count as steps, so fast clicking loses none.
  EXPECT_EQ(NotedTexts(), (std::vector<std::string>{"2027", "2028"}));
}

TEST_F(SpinEditTest, DoubleClickInTheEditIsASecondPress) {
  MakeYearField(2026);
  // A double click on a word would select it; a second press only puts the
  // caret there.
  const POINT pt = headless::ClientToScreenPoint(Edit(), 12, 7);
  headless::DoubleClick(pt.x, pt.y);
  headless::RunUntilIdle();
  const auto sel = SelectionOf(Edit());
  // Equal ends mean that nothing is selected.
  EXPECT_EQ(sel.first, sel.second);
  EXPECT_EQ(::GetFocus(), Edit());
  EXPECT_EQ(CSpinEditTestAccess::Focused(*m_pSpin), 1);
  EXPECT_EQ(Pixel(0, 0), kGreen);
}

// Replaces the field's text by typing, as a user who selected it all.
void TypeOver(HWND hEdit, const char* pszText) {
  ::SetFocus(hEdit);
  ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
  // Sends one character at a time and empties the queue after each, so that the field can clamp in
  // the middle of the typing as it would for a user.
  for (const char* p = pszText; *p != '\0'; ++p) {
    const char sz[2] = {*p, '\0'};
    headless::TypeText(sz);
    headless::RunUntilIdle();
  }
}

TEST_F(SpinEditTest, TypedTextsAreClampedOnceTheyHaveFourCharacters) {
  // The last case is clamped again and again: "9999" becomes "2050" with the caret behind it, the
  // next 9 makes "20509", which is clamped to "2050" once more, and so on to the end.
  const struct {
    const char* pszTyped;
    const char* pszShown;
  } kCases[] = {
      {"1800", "1901"},
      {"2055", "2050"},
      {"2030", "2030"},
      {"abcd", "1901"},   // no number: 0, clamped
      {"20x5", "1901"},   // the number at the start is 20
      {"99999999999999999999", "2050"},
  };
  MakeYearField(2026);
  for (const auto& c : kCases) {
    m_pParent->m_aNotes.clear();
    TypeOver(Edit(), c.pszTyped);
    EXPECT_EQ(EditText(), c.pszShown) << c.pszTyped;
    ASSERT_FALSE(m_pParent->m_aNotes.empty()) << c.pszTyped;
    // Only the last notification is compared, since a long text can cause several.
    EXPECT_EQ(m_pParent->m_aNotes.back().strText, c.pszShown) << c.pszTyped;
    const size_t nLen = std::strlen(c.pszShown);
    EXPECT_EQ(SelectionOf(Edit()), (std::pair<DWORD, DWORD>{nLen, nLen})) << c.pszTyped;
  }
}

TEST_F(SpinEditTest, PasteOfALongNumberIsClamped) {
  MakeYearField(2026);
  m_pParent->m_aNotes.clear();
  ::SendMessageA(Edit(), EM_SETSEL, 0, -1);
  ::SendMessageA(Edit(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("123456"));
  headless::RunUntilIdle();
  EXPECT_EQ(EditText(), "2050");
  EXPECT_EQ(NotedTexts(), std::vector<std::string>{"2050"});
  // What is remembered is the text as entered, before clamping, although the field shows 2050.
  EXPECT_EQ(CSpinEditTestAccess::LastText(*m_pSpin), "123456");
}

// Focus goes to the parent: the edit child loses it.
void Leave(CWnd* pParent) {
  pParent->SetFocus();
  headless::RunUntilIdle();
}

TEST_F(SpinEditTest, ClearingAndLeavingBringsBackTheLastFourCharacterText) {
  MakeYearField(2026);
  // At its fourth character this becomes the remembered text. The arrow click then shows 2011 but
  // leaves 2010 remembered.
  TypeOver(Edit(), "2010");
  // The arrows do not change the text to come back to.
  headless::Click(m_pSpin->m_hWnd, 60, 5);
  headless::RunUntilIdle();
  EXPECT_EQ(EditText(), "2011");
  ::SetFocus(Edit());
  ::SetWindowTextA(Edit(), "");
  headless::RunUntilIdle();
  // Cleared just before the focus leaves, so that the one entry below comes from the repair.
  m_pParent->m_aNotes.clear();
  Leave(m_pParent.get());
  EXPECT_EQ(EditText(), "2010");
  EXPECT_EQ(NotedTexts(), std::vector<std::string>{"2010"});
  EXPECT_EQ(CSpinEditTestAccess::Focused(*m_pSpin), 0);
  EXPECT_EQ(CSpinEditTestAccess::Hover(*m_pSpin), 0);
}

TEST_F(SpinEditTest, LeavingAShortTextBringsBackTheYearOfTheFirstPaint) {
  MakeYearField(2026);
  TypeOver(Edit(), "19");
  m_pParent->m_aNotes.clear();
  Leave(m_pParent.get());
  // "19" never reached four characters, so the remembered text is still the one from the first
  // paint.
  EXPECT_EQ(EditText(), "2026");
  EXPECT_EQ(NotedTexts(), std::vector<std::string>{"2026"});
}

TEST_F(SpinEditTest, LeavingWithoutALastTextLeavesTheFieldEmpty) {
  // A small range whose values never reach four characters.
  m_pParent = std::make_unique<CTestParent>();
  ASSERT_TRUE(m_pParent->CreateParent());
  m_pSpin = std::make_unique<CSpinEdit>();
  ASSERT_TRUE(m_pSpin->Create("Button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, kFieldRect,
                              m_pParent.get(), kFieldId));
  // With at most three characters, no value in this range is ever remembered or reported by the
  // first paint.
  m_pSpin->SetRange(1, 100);
  m_pSpin->SetValue(5);
  headless::RunUntilIdle();
  EXPECT_EQ(EditText(), "5");
  EXPECT_TRUE(m_pParent->m_aNotes.empty());
  ::SetFocus(Edit());
  ::SetWindowTextA(Edit(), "");
  headless::RunUntilIdle();
  Leave(m_pParent.get());
  EXPECT_EQ(EditText(), "");
  EXPECT_TRUE(m_pParent->m_aNotes.empty());
}

TEST_F(SpinEditTest, SetValueNotifiesOnlyOnceTheEditChildExists) {
  MakeYearField(2026, false);
  // Replaces the pending 2026. The first paint then reports 2010 alone.
  m_pSpin->SetValue(2010);
  EXPECT_TRUE(m_pParent->m_aNotes.empty());
  headless::RunUntilIdle();
  EXPECT_EQ(NotedTexts(), std::vector<std::string>{"2010"});
  // With the edit child present the call clamps, updates the text and notifies at once, without
  // the queue being run.
  m_pSpin->SetValue(3000);
  EXPECT_EQ(EditText(), "2050");
  EXPECT_EQ(NotedTexts(), (std::vector<std::string>{"2010", "2050"}));
  // Narrowing the range applies to the value already shown: 2050 becomes 2000.
  m_pSpin->SetRange(1901, 2000);
  EXPECT_EQ(EditText(), "2000");
}

TEST_F(SpinEditTest, FocusGoesToTheEditWithAllSelected) {
  MakeYearField(2026);
  ::SetFocus(m_pParent->m_hWnd);
  headless::RunUntilIdle();
  EXPECT_EQ(Pixel(0, 0), kGrey);
  m_pSpin->SetFocus();
  headless::RunUntilIdle();
  // The control does not keep the focus itself but passes it to its edit child.
  EXPECT_EQ(::GetFocus(), Edit());
  EXPECT_EQ(SelectionOf(Edit()), (std::pair<DWORD, DWORD>{0, 4}));
  EXPECT_EQ(CSpinEditTestAccess::Focused(*m_pSpin), 1);
  EXPECT_EQ(Pixel(0, 0), kGreen);
  Leave(m_pParent.get());
  EXPECT_EQ(CSpinEditTestAccess::Focused(*m_pSpin), 0);
  EXPECT_EQ(Pixel(0, 0), kGrey);
}

TEST_F(SpinEditTest, DisabledFieldShowsButtonFaceAndDisablesTheEdit) {
  MakeYearField(2026);
  ::SetFocus(m_pParent->m_hWnd);
  m_pSpin->EnableWindow(FALSE);
  headless::RunUntilIdle();
  EXPECT_FALSE(::IsWindowEnabled(Edit()));
  // x = 50 lies between the separator at 49 and the buttons from 52, so this pixel shows the
  // field's bare background.
  EXPECT_EQ(Pixel(50, 10), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Pixel(0, 0), kGrey);
  m_pSpin->EnableWindow(TRUE);
  headless::RunUntilIdle();
  EXPECT_TRUE(::IsWindowEnabled(Edit()));
  EXPECT_EQ(Pixel(50, 10), kWhite);
}

TEST_F(SpinEditTest, ResizedFieldRebuildsItsSurface) {
  MakeYearField(2026);
  EXPECT_EQ(CSpinEditTestAccess::MemorySize(*m_pSpin), CSize(71, 20));
  m_pSpin->MoveWindow(15, 14, 91, 24);
  headless::RunUntilIdle();
  // The offscreen bitmap must grow with the control; at the old 71 x 20 it could not hold the new
  // far corner.
  EXPECT_EQ(CSpinEditTestAccess::MemorySize(*m_pSpin), CSize(91, 24));
  EXPECT_EQ(Pixel(90, 23), kGrey);  // the frame's far corner
  CRect rcEdit;
  ::GetWindowRect(Edit(), &rcEdit);
  m_pSpin->ScreenToClient(&rcEdit);
  // The edit child moves with the layout: the right end is 91 - 25 = 66, the top (24 - 14) / 2 =
  // 5. GetWindowRect gives screen coordinates, hence the conversion.
  EXPECT_EQ(rcEdit, CRect(7, 5, 66, 19));
}

TEST_F(SpinEditTest, PaintingSettlesWithoutFurtherPaints) {
  MakeYearField(2026);
  // One more round finds nothing to paint.
  EXPECT_FALSE(::GetUpdateRect(m_pSpin->m_hWnd, nullptr, FALSE));
  // The edit child is checked too, since the field's paint creates it and could leave it with an
  // update region of its own.
  EXPECT_FALSE(::GetUpdateRect(Edit(), nullptr, FALSE));
}

TEST_F(SpinEditTest, DestroyedWhileTheEditHasTheFocus) {
  MakeYearField(2026);
  TypeOver(Edit(), "19");
  m_pParent->m_aNotes.clear();
  // The field goes away with a half-typed year: nothing is repaired or sent.
  m_pSpin.reset();
  // Gives a message that was posted during destruction the chance to arrive before the record is
  // checked.
  headless::RunUntilIdle();
  EXPECT_TRUE(m_pParent->m_aNotes.empty());
}

TEST_F(SpinEditTest, ParentWindowDestroyedBeforeTheField) {
  MakeYearField(2026);
  ::SetFocus(Edit());
  // Destroying a window destroys its children too, so the field loses its window while its C++
  // object lives on.
  m_pParent->DestroyWindow();
  headless::RunUntilIdle();
  EXPECT_EQ(m_pSpin->m_hWnd, nullptr);
  // The destructor now runs on an object whose window handle is already null, and must cope with
  // that.
  m_pSpin.reset();
}

}  // namespace
