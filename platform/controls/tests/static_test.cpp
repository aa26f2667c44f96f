/*
 * Checks how static controls place text, pass on or take mouse clicks, and fit themselves to an
 * icon. Painting is judged by reading client pixels after RunUntilIdle, and mouse handling by what
 * the host window logs.
 */
#include "platform/controls/tests/control_test_util.h"

namespace controltest {
namespace {

using ::testing::ElementsAre;

class StaticTest : public ControlTest {
 protected:
  // The leftmost and rightmost columns of a row range that hold text.
  static std::pair<int, int> InkColumns(HWND h, int nWidth, int nHeight, COLORREF crBack) {
    // Both columns are inclusive, so text filling 24 pixels from 0 gives (0, 23). Where no pixel
    // differs from crBack the result stays (nWidth, -1).
    int nLeft = nWidth, nRight = -1;
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x)
        if (headless::ClientPixel(h, x, y) != crBack) {
          nLeft = std::min(nLeft, x);
          nRight = std::max(nRight, x);
        }
    return {nLeft, nRight};
  }
};

TEST_F(StaticTest, TextIsPlacedByItsStyleOnTheParentsColour) {
  // The parent answers WM_CTLCOLORSTATIC with a white brush.
  HostLog::Get().m_handler = [](HWND, UINT uMsg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (uMsg != WM_CTLCOLORSTATIC) return std::nullopt;
    // The returned brush fills the background. Transparent mode keeps the text from painting its
    // own background colour over it, which InkColumns would count as text.
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  };
  HWND hLeft = Make(WC_STATICA, "Reel", SS_LEFT, RECT{10, 10, 110, 24}, 1);
  HWND hCenter = Make(WC_STATICA, "Reel", SS_CENTER, RECT{10, 30, 110, 44}, 2);
  headless::RunUntilIdle();
  const COLORREF kWhite = RGB(255, 255, 255);
  const auto left = InkColumns(hLeft, 100, 14, kWhite);
  const auto centre = InkColumns(hCenter, 100, 14, kWhite);
  // "Reel": four 6-pixel cells, 24 pixels.
  EXPECT_GE(left.first, 0);
  EXPECT_LT(left.second, 24);
  // Centring 24 pixels of text in a width of 100 leaves (100 - 24) / 2 = 38 on each side.
  EXPECT_GE(centre.first, 38);
  EXPECT_LT(centre.second, 38 + 24);
  EXPECT_EQ(headless::ClientPixel(hCenter, 2, 2), kWhite);
}

TEST_F(StaticTest, OnlyNotifyingStaticsTakeTheMouse) {
  HWND hLabel = Make(WC_STATICA, "label", SS_LEFT, RECT{10, 10, 110, 24}, 1);
  HWND hLink = Make(WC_STATICA, "link", SS_LEFT | SS_NOTIFY, RECT{10, 30, 110, 44}, 2);
  ClickAt(At(hLabel, 5, 5));
  EXPECT_EQ(HostLog::Get().Count(WM_LBUTTONDOWN), 1);  // passed through to the parent
  ClickAt(At(hLink, 5, 5));
  EXPECT_THAT(HostLog::Get().Codes(hLink), ElementsAre(STN_CLICKED));
  // Still the one press from the label: the notifying static kept its own click.
  EXPECT_EQ(HostLog::Get().Count(WM_LBUTTONDOWN), 1);
}

TEST_F(StaticTest, IconStaticTakesTheIconsSize) {
  HWND h = Make(WC_STATICA, "", SS_ICON, RECT{10, 10, 30, 30}, 3);
  SendMessageA(h, STM_SETICON, reinterpret_cast<WPARAM>(controls::InformationIcon()), 0);
  headless::RunUntilIdle();
  RECT rc;
  GetClientRect(h, &rc);
  // The control was made 20 by 20 and grows to the icon's 32 by 32.
  EXPECT_EQ(rc.right, 32);
  EXPECT_EQ(rc.bottom, 32);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(h, STM_GETICON, 0, 0)), controls::InformationIcon());
  EXPECT_EQ(headless::ClientPixel(h, 16, 20), RGB(0, 0, 255));  // the blue "i"
  EXPECT_EQ(headless::ClientPixel(h, 0, 0), RGB(192, 192, 192));  // the parent's face around the disc
}

}  // namespace
}  // namespace controltest
