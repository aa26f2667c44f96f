/*
 * Drives CImageButton on a headless window system: a picture is written to a temporary folder and
 * loaded into a button on a test parent, mouse and focus input is injected, and the painted pixels
 * and received commands are read back. Pictures are coded so that one pixel tells which frame, or
 * which source column and row, was drawn. Painting and commands travel through the message queue,
 * so tests call RunUntilIdle before reading a result. The fixture's TearDown destroys the button
 * and then expects the shared ImageCache to be empty. The last test runs two buttons in a modal
 * dialog instead.
 */
#include "lunadesk/controls/image_button.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lunadesk/cximage/tests/picture_writer.h"
#include "lunadesk/shell/image_cache.h"
#include "platform/testing/gbk_text.h"
#include "platform/testing/headless_test_api.h"

// Reads the button's own state, which has no public accessor.
class CImageButtonTestAccess {
 public:
  static int Pressed(const CImageButton& b) { return b.m_bPressed; }
  static int Hover(const CImageButton& b) { return b.m_bHover; }
  // The nine slices run row by row from the top left; 4 is the centre.
  static const CRect& Slice(const CImageButton& b, int i) { return b.m_rcSlices[i]; }
};

namespace {

using picture_test::Frame;
using picture_test::MakeFrame;
using picture_test::TempFolder;

constexpr UINT kButtonId = 105;
constexpr COLORREF kParentBack = RGB(40, 80, 120);
constexpr COLORREF kParentMark = RGB(250, 10, 10);
// Normal, pressed, focused, hover, disabled.
constexpr std::uint32_t kFrameColors[5] = {0xFF101010u, 0xFF202080u, 0xFF30C030u, 0xFFE0E040u, 0xFF808080u};

// ARGB has blue in the lowest byte, COLORREF has red there; the alpha is dropped. 0xFF202080
// becomes RGB(0x20, 0x20, 0x80).
COLORREF ColorrefOf(std::uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// The parent: paints a plain background with a mark under the button's
// top-left corner, and records the commands it receives.
class CTestParent : public CWnd {
 public:
  BOOL CreateParent() {
    return CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 50, 200, 120, nullptr,
                    nullptr);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) {
      m_aCommands.emplace_back(wParam, lParam);
      return 0;
    }
    if (message == WM_PAINT) {
      CPaintDC dc(this);
      CRect rc;
      GetClientRect(&rc);
      dc.FillSolidRect(&rc, m_crBack);
      // Client (10, 10) is also where MakeButton puts the button, so the mark lies under button
      // pixels 0 to 2 in both directions.
      dc.FillSolidRect(10, 10, 3, 3, kParentMark);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  COLORREF m_crBack = kParentBack;
  std::vector<std::pair<WPARAM, LPARAM>> m_aCommands;
};

class ImageButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    ASSERT_TRUE(m_parent.CreateParent());
    headless::RunUntilIdle();
  }
  void TearDown() override {
    // The button must end before the cache is looked at: its destructor gives the picture back and
    // purges the cache.
    m_pButton.reset();
    headless::Reset();
    EXPECT_EQ(ImageCache::GetSize(), 0u);
  }

  // Writes the picture and makes a button at (10, 10) of the given size.
  void MakeButton(const Frame& picture, int nWidth, int nHeight, const char* pszCaption = "") {
    ASSERT_TRUE(picture_test::WritePng(m_dir.File("button.png"), picture));
    m_pButton = std::make_unique<CImageButton>();
    ASSERT_EQ(m_pButton->Create(pszCaption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 10 + nWidth, 10 + nHeight),
                                &m_parent, kButtonId),
              1);
    m_pButton->SetImage(m_dir.WinFile("button.png").c_str());
    ASSERT_NE(m_pButton->GetImage(), nullptr);
    m_pButton->Invalidate(TRUE);
    // The button is painted when this returns, so callers can read pixels straight away.
    headless::RunUntilIdle();
  }
  // Five solid frames of w x h.
  static Frame StateFrames(int w, int h) {
    // Integer division picks the colour: with w = 25, column 60 lies in frame 2, the focused one.
    return MakeFrame(5 * w, h, [w](int x, int) { return kFrameColors[x / w]; });
  }
  COLORREF Pixel(int x, int y) const { return headless::ClientPixel(m_pButton->m_hWnd, x, y); }
  COLORREF Centre() const {
    CRect rc;
    m_pButton->GetClientRect(&rc);
    return Pixel(rc.Width() / 2, rc.Height() / 2);
  }
  // Finds the state frame by the colour of the middle pixel: 0 normal, 1 pressed, 2 focused, 3
  // hover, 4 disabled, -1 for none of them. Needs a picture from StateFrames and no caption over
  // the middle.
  int ShownFrame() const {
    const COLORREF cr = Centre();
    for (int i = 0; i < 5; ++i) {
      if (cr == ColorrefOf(kFrameColors[i])) return i;
    }
    return -1;
  }

  TempFolder m_dir;
  CTestParent m_parent;
  std::unique_ptr<CImageButton> m_pButton;
};

// Each picture pixel tells its place: red = x, green = 10 * y.
Frame PlacePicture(int nWidth, int nHeight) {
  // Place (7, 3) becomes 0xFF071E55. A colour byte ends at 255, so pictures may be at most 256
  // wide and 26 high; the widest here has 250 columns.
  return MakeFrame(nWidth, nHeight, [](int x, int y) {
    return 0xFF000055u | (static_cast<std::uint32_t>(x) << 16) | (static_cast<std::uint32_t>(10 * y) << 8);
  });
}
int SourceX(COLORREF cr) { return GetRValue(cr); }
int SourceY(COLORREF cr) { return GetGValue(cr) / 10; }

// The colour of straight-alpha argb over cr, rounded.
COLORREF Over(std::uint32_t argb, COLORREF cr) {
  const int a = static_cast<int>(argb >> 24);
  // Adding 127 before dividing by 255 rounds to the nearest. White at alpha 128 over red 40 gives
  // (32640 + 5080 + 127) / 255 = 148.
  auto mix = [a](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
  return RGB(mix((argb >> 16) & 0xFF, GetRValue(cr)), mix((argb >> 8) & 0xFF, GetGValue(cr)),
             mix(argb & 0xFF, GetBValue(cr)));
}
// One step per channel is allowed, as the blending under test may round differently from Over.
bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= 1 && std::abs(GetGValue(a) - GetGValue(b)) <= 1 &&
         std::abs(GetBValue(a) - GetBValue(b)) <= 1;
}

TEST_F(ImageButtonTest, CreateMakesAnOwnerDrawnChild) {
  MakeButton(StateFrames(25, 23), 25, 23);
  EXPECT_EQ(m_pButton->GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_NE(m_pButton->GetStyle() & WS_TABSTOP, 0u);
  EXPECT_EQ(m_pButton->GetDlgCtrlID(), static_cast<int>(kButtonId));
  EXPECT_EQ(ShownFrame(), 0);
  CImageButton orphan;
  EXPECT_EQ(orphan.Create("", WS_CHILD, CRect(0, 0, 5, 5), nullptr, 1), 0);
}

TEST_F(ImageButtonTest, UnscaledFramesAreDrawnPixelForPixel) {
  // A 25 x 23 button with 25 x 23 frames: every slice keeps its size.
  MakeButton(PlacePicture(125, 23), 25, 23);
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 25; ++x) {
      // An idle button shows frame 0, which starts at source column 0, so source and button
      // columns are equal.
      const COLORREF cr = Pixel(x, y);
      ASSERT_EQ(SourceX(cr), x) << x << "," << y;
      ASSERT_EQ(SourceY(cr), y) << x << "," << y;
    }
  }
  const CRect rcCentre = CImageButtonTestAccess::Slice(*m_pButton, 4);
  EXPECT_EQ(rcCentre, CRect(5, 5, 20, 18));
}

TEST_F(ImageButtonTest, NineSlicesStretchEdgesOneWayAndTheCentreBoth) {
  // 95 x 20 from 50 x 20 frames: the corners and the left and right edges
  // stay as they are; top, bottom and centre stretch horizontally only.
  MakeButton(PlacePicture(250, 20), 95, 20);
  for (int y = 0; y < 20; ++y) {
    int nLastSource = -1;
    for (int x = 0; x < 95; ++x) {
      const COLORREF cr = Pixel(x, y);
      ASSERT_EQ(SourceY(cr), y) << x << "," << y;
      if (x < 5) {
        ASSERT_EQ(SourceX(cr), x) << x << "," << y;
      } else if (x >= 90) {
        // The right edge keeps its five columns: button column 90 shows source column 45, the
        // first of the last five in a 50 wide frame.
        ASSERT_EQ(SourceX(cr), x - 45) << x << "," << y;
      } else {
        // Stretched over source columns 5..44, in order, none left out.
        ASSERT_GE(SourceX(cr), 5);
        ASSERT_LE(SourceX(cr), 44);
        if (nLastSource >= 0) {
          // The middle spreads 40 source columns over 85 button columns. Steps of at most 1 that
          // do not go back mean that none is skipped; the first and last column are checked after
          // the loop.
          ASSERT_LE(SourceX(cr) - nLastSource, 1) << x << "," << y;
        }
        ASSERT_GE(SourceX(cr), nLastSource);
        nLastSource = SourceX(cr);
      }
    }
    EXPECT_EQ(SourceX(Pixel(5, y)), 5);
    EXPECT_EQ(SourceX(Pixel(89, y)), 44);
  }
  const CRect aExpected[9] = {{0, 0, 5, 5},   {5, 0, 90, 5},   {90, 0, 95, 5},   {0, 5, 5, 15},   {5, 5, 90, 15},
                              {90, 5, 95, 15}, {0, 15, 5, 20}, {5, 15, 90, 20}, {90, 15, 95, 20}};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(CImageButtonTestAccess::Slice(*m_pButton, i), aExpected[i]) << i;
}

TEST_F(ImageButtonTest, TallerButtonsStretchTheSidesVertically) {
  MakeButton(PlacePicture(250, 20), 50, 40);
  for (int x : {0, 4, 45, 49}) {
    // Corners unscaled at both ends, the edge between stretched 10 -> 30.
    EXPECT_EQ(SourceY(Pixel(x, 0)), 0);
    EXPECT_EQ(SourceY(Pixel(x, 4)), 4);
    EXPECT_EQ(SourceY(Pixel(x, 5)), 5);
    // Source rows 5 to 14 fill button rows 5 to 34; from row 35 on, the source row is the button
    // row less 20.
    EXPECT_EQ(SourceY(Pixel(x, 34)), 14);
    EXPECT_EQ(SourceY(Pixel(x, 35)), 15);
    EXPECT_EQ(SourceY(Pixel(x, 39)), 19);
  }
}

TEST_F(ImageButtonTest, FrameWidthIsAFifthRoundedDown) {
  // 127 columns: frames 25 wide, the last two columns never shown.
  const Frame picture = MakeFrame(127, 23, [](int x, int) {
    // White reads as source column 255, so a frame that took in these columns would fail the
    // checks.
    return x >= 125 ? 0xFFFFFFFFu : 0xFF000055u | (static_cast<std::uint32_t>(x) << 16);
  });
  MakeButton(picture, 25, 23);
  EXPECT_EQ(m_pButton->GetImage()->GetWidth(), 127u);
  EXPECT_EQ(SourceX(Pixel(24, 10)), 24);
  m_pButton->EnableWindow(FALSE);  // frame 4: columns 100..124
  headless::RunUntilIdle();
  // With an unrounded width of 25.4, frame 4 would start at column 101 instead.
  EXPECT_EQ(SourceX(Pixel(0, 10)), 100);
  EXPECT_EQ(SourceX(Pixel(24, 10)), 124);
}

// Up to the disabling, states are added to one button and none is taken away, so each expectation
// shows which of the present states wins.
TEST_F(ImageButtonTest, StatePriorities) {
  MakeButton(StateFrames(25, 23), 25, 23);
  HWND hButton = m_pButton->m_hWnd;
  EXPECT_EQ(ShownFrame(), 0);
  ::SetFocus(hButton);
  headless::RunUntilIdle();
  EXPECT_EQ(ShownFrame(), 2);  // focus
  headless::MouseMove(hButton, 12, 12);
  headless::RunUntilIdle();
  EXPECT_EQ(ShownFrame(), 3);  // hover over focus
  headless::MouseDown(headless::ClientToScreenPoint(hButton, 12, 12).x,
                      headless::ClientToScreenPoint(hButton, 12, 12).y);
  headless::RunUntilIdle();
  EXPECT_EQ(ShownFrame(), 1);  // pressed over hover
  m_pButton->EnableWindow(FALSE);
  headless::RunUntilIdle();
  EXPECT_EQ(ShownFrame(), 4);  // disabled over everything
  m_pButton->EnableWindow(TRUE);
  headless::RunUntilIdle();
  // The press outlives the disabling: enabled again, the button shows the pressed frame once more.
  EXPECT_EQ(ShownFrame(), 1);
}

// Mouse sequences at client points of the button (outside when beyond it),
// and the commands the parent receives.
struct Step {
  enum Kind { kMove, kDown, kUp, kDouble } kind;
  int x;
  int y;
};

// A command is due when press and release both fall inside and the pointer did not leave in
// between; coming back after leaving does not bring the click back. Column 40 is outside the 25
// wide button but still on the parent.
TEST_F(ImageButtonTest, PressDragAndReleaseSequences) {
  struct Case {
    const char* pszName;
    std::vector<Step> aSteps;
    size_t nCommands;
  };
  const Case aCases[] = {
      {"click inside", {{Step::kMove, 10, 10}, {Step::kDown, 10, 10}, {Step::kUp, 10, 10}}, 1},
      {"press inside, drag out, release outside",
       {{Step::kMove, 10, 10}, {Step::kDown, 10, 10}, {Step::kMove, 40, 10}, {Step::kUp, 40, 10}},
       0},
      {"press inside, out and back in, release inside",
       {{Step::kMove, 10, 10}, {Step::kDown, 10, 10}, {Step::kMove, 40, 10}, {Step::kMove, 10, 10},
        {Step::kUp, 10, 10}},
       0},
      {"press outside, drag in, release inside",
       {{Step::kMove, 40, 10}, {Step::kDown, 40, 10}, {Step::kMove, 10, 10}, {Step::kUp, 10, 10}},
       0},
      {"hovered, press outside, move in, release inside",
       {{Step::kMove, 10, 10}, {Step::kDown, 40, 10}, {Step::kMove, 10, 10}, {Step::kUp, 10, 10}},
       0},
      {"double click", {{Step::kMove, 10, 10}, {Step::kDouble, 10, 10}}, 1},
      {"two clicks", {{Step::kMove, 10, 10}, {Step::kDown, 10, 10}, {Step::kUp, 10, 10}, {Step::kDown, 10, 10},
                      {Step::kUp, 10, 10}}, 1},
  };
  // One button serves the whole table, so each case has to leave it neither pressed nor hovered
  // for the next.
  MakeButton(StateFrames(25, 23), 25, 23);
  HWND hButton = m_pButton->m_hWnd;
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pszName);
    m_parent.m_aCommands.clear();
    for (const Step& step : c.aSteps) {
      const POINT pt = headless::ClientToScreenPoint(hButton, step.x, step.y);
      switch (step.kind) {
        case Step::kMove: headless::MouseMove(pt.x, pt.y); break;
        case Step::kDown: headless::MouseDown(pt.x, pt.y); break;
        case Step::kUp: headless::MouseUp(pt.x, pt.y); break;
        case Step::kDouble: headless::DoubleClick(pt.x, pt.y); break;
      }
      headless::RunUntilIdle();
    }
    // Leave the button between cases, and let any second click of the
    // case end its double-click time.
    const POINT ptAway = headless::ClientToScreenPoint(hButton, 60, 60);
    headless::MouseMove(ptAway.x, ptAway.y);
    // Otherwise the first press of the next case could count as the second half of a double click.
    headless::AdvanceClock(2000);
    headless::RunUntilIdle();
    if (std::string(c.pszName) == "two clicks") {
      // Two quick clicks are a double click: still one notification.
      EXPECT_EQ(m_parent.m_aCommands.size(), 1u);
      continue;
    }
    ASSERT_EQ(m_parent.m_aCommands.size(), c.nCommands);
    for (const auto& [wParam, lParam] : m_parent.m_aCommands) {
      EXPECT_EQ(wParam, static_cast<WPARAM>(kButtonId));  // code 0 in the high word
      // lParam is 0 here, where a system button would pass its window handle.
      EXPECT_EQ(lParam, 0);
    }
    EXPECT_EQ(CImageButtonTestAccess::Pressed(*m_pButton), 0);
    EXPECT_EQ(CImageButtonTestAccess::Hover(*m_pButton), 0);
  }
}

TEST_F(ImageButtonTest, TheClickIsPostedAfterTheHandlerReturns) {
  MakeButton(StateFrames(25, 23), 25, 23);
  HWND hButton = m_pButton->m_hWnd;
  headless::MouseMove(hButton, 10, 10);
  headless::RunUntilIdle();
  // SendMessage runs the handlers before it returns, so a command sent by them would already be in
  // the list.
  m_pButton->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  m_pButton->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_TRUE(m_parent.m_aCommands.empty());  // queued, not sent
  MSG msg;
  // PM_NOREMOVE leaves the command in the queue for RunUntilIdle to deliver.
  ASSERT_TRUE(::PeekMessageA(&msg, m_parent.m_hWnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
  headless::RunUntilIdle();
  ASSERT_EQ(m_parent.m_aCommands.size(), 1u);
}

TEST_F(ImageButtonTest, AfterAClickTheButtonHasTheFocus) {
  MakeButton(StateFrames(25, 23), 25, 23);
  HWND hButton = m_pButton->m_hWnd;
  EXPECT_NE(::GetFocus(), hButton);
  headless::MouseMove(hButton, 10, 10);
  headless::Click(hButton, 10, 10);
  headless::RunUntilIdle();
  EXPECT_EQ(::GetFocus(), hButton);
  EXPECT_EQ(ShownFrame(), 3);  // hovered
  // Beside the button but still on the parent: the hover ends and the focus, which ranks below it,
  // shows.
  const POINT ptAway = headless::ClientToScreenPoint(hButton, 60, 10);
  headless::MouseMove(ptAway.x, ptAway.y);
  headless::RunUntilIdle();
  EXPECT_EQ(ShownFrame(), 2);  // focused
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ImageButtonTest, TransparentPartsShowTheSnapshotTakenOnce) {
  // Transparent everywhere but a half-transparent white centre.
  const Frame picture = MakeFrame(125, 23, [](int x, int y) {
    // The column inside the frame, so the five frames look the same whichever state is shown.
    const int fx = x % 25;
    return (fx >= 10 && fx < 15 && y >= 10 && y < 13) ? 0x80FFFFFFu : 0x00000000u;
  });
  MakeButton(picture, 25, 23);
  EXPECT_EQ(Pixel(0, 0), kParentMark);
  EXPECT_EQ(Pixel(2, 2), kParentMark);
  // One pixel past the 3 x 3 mark: together with the two checks above, this shows that the
  // snapshot is taken at the right offset.
  EXPECT_EQ(Pixel(3, 3), kParentBack);
  EXPECT_TRUE(Near(Pixel(12, 11), Over(0x80FFFFFFu, kParentBack))) << std::hex << Pixel(12, 11);

  // The parent changes its look: the button keeps its first snapshot.
  m_parent.m_crBack = RGB(0, 200, 0);
  m_parent.Invalidate(TRUE);
  headless::RunUntilIdle();
  // Makes sure the parent really did repaint; without this the checks below could pass for the
  // wrong reason.
  EXPECT_EQ(headless::ClientPixel(m_parent.m_hWnd, 5, 5), RGB(0, 200, 0));
  m_pButton->Invalidate(TRUE);
  headless::RunUntilIdle();
  EXPECT_EQ(Pixel(3, 3), kParentBack);
  EXPECT_TRUE(Near(Pixel(12, 11), Over(0x80FFFFFFu, kParentBack)));
}

TEST_F(ImageButtonTest, ResizingRebuildsTheSurfaceButKeepsTheSnapshot) {
  // Columns 20 to 24 of a frame are opaque blue: the right-hand slice, which keeps its width when
  // the button grows.
  const Frame picture = MakeFrame(125, 23, [](int x, int) { return x % 25 < 20 ? 0x00000000u : 0xFF0000FFu; });
  MakeButton(picture, 25, 23);
  EXPECT_EQ(Pixel(3, 3), kParentBack);
  m_pButton->MoveWindow(10, 10, 40, 23);
  m_pButton->Invalidate(TRUE);
  headless::RunUntilIdle();
  // The right edge moved with the new width; the old snapshot covers the
  // first 25 columns only.
  EXPECT_EQ(Pixel(39, 10), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(3, 3), kParentBack);
  // Column 30 is new and lies outside the 25 wide snapshot, so the parent's colour is not expected
  // there.
  EXPECT_NE(Pixel(30, 10), kParentBack);
}

TEST_F(ImageButtonTest, AMissingPictureShowsTheBackgroundAndStillClicks) {
  MakeButton(StateFrames(25, 23), 25, 23);
  // A failed load gives the old picture up and leaves the button without one.
  m_pButton->SetImage(m_dir.WinFile("none.png").c_str());
  EXPECT_EQ(m_pButton->GetImage(), nullptr);
  EXPECT_EQ(ImageCache::GetSize(), 1u);  // the old picture waits for a purge
  m_pButton->Invalidate(FALSE);
  headless::RunUntilIdle();
  EXPECT_EQ(Centre(), kParentBack);
  headless::MouseMove(m_pButton->m_hWnd, 10, 10);
  headless::Click(m_pButton->m_hWnd, 10, 10);
  headless::RunUntilIdle();
  EXPECT_EQ(m_parent.m_aCommands.size(), 1u);
  ImageCache::Purge();
  EXPECT_EQ(ImageCache::GetSize(), 0u);
}

TEST_F(ImageButtonTest, ButtonsShareTheirPictureAndGiveItBack) {
  MakeButton(StateFrames(25, 23), 25, 23);
  const std::string strPath = m_dir.WinFile("button.png");
  auto pSecond = std::make_unique<CImageButton>();
  ASSERT_EQ(pSecond->Create("", WS_CHILD | WS_VISIBLE, CRect(50, 10, 75, 33), &m_parent, 106), 1);
  pSecond->SetImage(strPath.c_str());
  // The same path gives the same cached object, with one use counted per button.
  EXPECT_EQ(pSecond->GetImage(), m_pButton->GetImage());
  EXPECT_EQ(ImageCache::GetUseCount(strPath.c_str()), 2);
  pSecond.reset();
  EXPECT_EQ(ImageCache::GetUseCount(strPath.c_str()), 1);
  m_pButton.reset();
  EXPECT_EQ(ImageCache::GetSize(), 0u);
}

TEST_F(ImageButtonTest, SetImageGivesBackOnlyTheUsesItHolds) {
  MakeButton(StateFrames(25, 23), 25, 23);
  const std::string strLate = m_dir.WinFile("late.png");
  // The load fails, so this button holds no use of the path, though it was asked for it.
  m_pButton->SetImage(strLate.c_str());  // not there yet
  EXPECT_EQ(m_pButton->GetImage(), nullptr);
  ASSERT_TRUE(picture_test::WritePng(m_dir.File("late.png"), StateFrames(25, 23)));
  CImageButton other;
  ASSERT_EQ(other.Create("", WS_CHILD | WS_VISIBLE, CRect(50, 10, 75, 33), &m_parent, 106), 1);
  other.SetImage(strLate.c_str());
  ASSERT_NE(other.GetImage(), nullptr);
  // The first button moves on: the other one's use stays counted.
  m_pButton->SetImage(m_dir.WinFile("button.png").c_str());
  // Had the first button returned a use by name, the count would be 0 and the purge below would
  // delete the picture the other one shows.
  EXPECT_EQ(ImageCache::GetUseCount(strLate.c_str()), 1);
  ImageCache::Purge();
  EXPECT_EQ(ImageCache::GetUseCount(strLate.c_str()), 1);
  EXPECT_TRUE(other.GetImage()->IsValid());
}

TEST_F(ImageButtonTest, CaptionIsCentredAndFollowsThePress) {
  // White in all five frames, so a pixel of another colour belongs to the caption.
  const Frame white = MakeFrame(5 * 60, 24, [](int, int) { return 0xFFFFFFFFu; });
  MakeButton(white, 60, 24, "OK");
  auto inkBox = [this]() {
    // Starts inside out: without ink, left stays above right, which the ASSERT_LT below catches.
    // Right and bottom end one past the last inked pixel.
    CRect rc(1000, 1000, -1, -1);
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 60; ++x) {
        if (Pixel(x, y) != RGB(255, 255, 255)) {
          rc.left = std::min<LONG>(rc.left, x);
          rc.top = std::min<LONG>(rc.top, y);
          rc.right = std::max<LONG>(rc.right, x + 1);
          rc.bottom = std::max<LONG>(rc.bottom, y + 1);
        }
      }
    }
    return rc;
  };
  const CRect rcNormal = inkBox();
  ASSERT_LT(rcNormal.left, rcNormal.right) << "no caption drawn";
  // left + right is twice the centre, 60 when exact, so 4 allows the text to sit two pixels off,
  // and the 6 below allows three.
  EXPECT_LE(std::abs((rcNormal.left + rcNormal.right) - 60), 4);
  EXPECT_LE(std::abs((rcNormal.top + rcNormal.bottom) - 24), 6);

  headless::MouseMove(m_pButton->m_hWnd, 1, 1);
  const POINT pt = headless::ClientToScreenPoint(m_pButton->m_hWnd, 1, 1);
  headless::MouseDown(pt.x, pt.y);
  headless::RunUntilIdle();
  const CRect rcPressed = inkBox();
  EXPECT_EQ(rcPressed.left, rcNormal.left + 1);  // the text box moved by 2: centred 1 further
  EXPECT_EQ(rcPressed.top, rcNormal.top + 1);
  headless::MouseUp(pt.x, pt.y);

  m_pButton->EnableWindow(FALSE);
  headless::RunUntilIdle();
  // One pixel in exactly this grey is enough to show the disabled text colour.
  bool bGrey = false;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 60; ++x) bGrey = bGrey || Pixel(x, y) == RGB(0xC0, 0xC0, 0xC0);
  }
  EXPECT_TRUE(bGrey);
}

// The main window's way: owner-drawn buttons of a dialog template, bound
// with DDX_Control, their pictures set in the dialog's initialisation, run
// in the modal loop (which rewrites double clicks before dispatch).
class CButtonsDlg : public CDialog {
 public:
  CButtonsDlg(const DialogTemplate* pTemplate, std::string strMin, std::string strClose)
      : CDialog(pTemplate), m_strMin(std::move(strMin)), m_strClose(std::move(strClose)) {}
  CImageButton m_btnMin;
  CImageButton m_btnClose;
  std::vector<std::string> m_aLog;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1000, m_btnMin);
    DDX_Control(pDX, 1030, m_btnClose);
  }
  BOOL OnInitDialog() override {
    // The base call runs DoDataExchange, which ties both members to their template windows; the
    // pictures are set after that.
    CDialog::OnInitDialog();
    m_btnMin.SetImage(m_strMin.c_str());
    m_btnClose.SetImage(m_strClose.c_str());
    return TRUE;
  }
  afx_msg void OnMin() { m_aLog.push_back("min"); }
  afx_msg void OnClose1030() {
    m_aLog.push_back("close");
    // Ends the modal loop; IDOK becomes the result of DoModal.
    EndDialog(IDOK);
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::string m_strMin;
  std::string m_strClose;
};

BEGIN_MESSAGE_MAP(CButtonsDlg, CDialog)
  ON_BN_CLICKED(1000, &CButtonsDlg::OnMin)
  ON_BN_CLICKED(1030, &CButtonsDlg::OnClose1030)
END_MESSAGE_MAP()

TEST(ImageButtonDialogTest, TemplateButtonsBoundByDataExchange) {
  headless::Start();
  TempFolder dir;
  const Frame picture = MakeFrame(5 * 21, 21, [](int x, int) { return kFrameColors[x / 21]; });
  ASSERT_TRUE(picture_test::WritePng(dir.File("min.png"), picture));
  ASSERT_TRUE(picture_test::WritePng(dir.File("close.png"), picture));
  const DialogTemplate t = DialogTemplate(WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 287, 178)
                               .Font(Gbk(u8"宋体").c_str(), 9)
                               .Control("BUTTON", "", 1000, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 243, 0, 14, 14)
                               .Control("BUTTON", "", 1030, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 269, 0, 14, 14);
  {
    // The inner block ends the dialog and its buttons before the cache is checked.
    CButtonsDlg dlg(&t, dir.WinFile("min.png"), dir.WinFile("close.png"));
    // DoModal does not return until the dialog ends, so the input is queued beforehand. This first
    // step double-clicks the first button, the second looks at the result.
    headless::WhenIdle([&] {
      ASSERT_NE(dlg.m_btnMin.GetImage(), nullptr);
      EXPECT_EQ(headless::ClientPixel(dlg.m_btnClose.m_hWnd, 10, 10), ColorrefOf(kFrameColors[0]));
      const POINT pt = headless::ClientToScreenPoint(dlg.m_btnMin.m_hWnd, 10, 10);
      headless::MouseMove(pt.x, pt.y);
      headless::DoubleClick(pt.x, pt.y);
    });
    headless::WhenIdle([&] {
      EXPECT_EQ(headless::ClientPixel(dlg.m_btnMin.m_hWnd, 10, 10), ColorrefOf(kFrameColors[3]));
      const POINT pt = headless::ClientToScreenPoint(dlg.m_btnClose.m_hWnd, 10, 10);
      headless::MouseMove(pt.x, pt.y);
      headless::Click(pt.x, pt.y);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The double click counts as one command, so min is logged once.
    EXPECT_EQ(dlg.m_aLog, (std::vector<std::string>{"min", "close"}));
  }
  // Both buttons gave their pictures back and purged.
  EXPECT_EQ(ImageCache::GetSize(), 0u);
  headless::Reset();
}

}  // namespace
