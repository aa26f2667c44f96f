#include "lunadesk/controls/image_button.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lunadesk/cximage/tests/picture_writer.h"
#include "lunadesk/shell/image_cache.h"
#include "platform/testing/headless_test_api.h"

// Reads the button's own state, which has no public accessor.
class CImageButtonTestAccess {
 public:
  static int Pressed(const CImageButton& b) { return b.m_bPressed; }
  static int Hover(const CImageButton& b) { return b.m_bHover; }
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
    headless::RunUntilIdle();
  }
  // Five solid frames of w x h.
  static Frame StateFrames(int w, int h) {
    return MakeFrame(5 * w, h, [w](int x, int) { return kFrameColors[x / w]; });
  }
  COLORREF Pixel(int x, int y) const { return headless::ClientPixel(m_pButton->m_hWnd, x, y); }
  COLORREF Centre() const {
    CRect rc;
    m_pButton->GetClientRect(&rc);
    return Pixel(rc.Width() / 2, rc.Height() / 2);
  }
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

TEST_F(ImageButtonTest, PaintsTheNormalFrame) {
  MakeButton(StateFrames(25, 23), 25, 23);
  EXPECT_EQ(ShownFrame(), 0);
  EXPECT_EQ(m_pButton->GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
}

}  // namespace
