/*
 * Draws edge rings into a small memory bitmap and reads the pixels back, to fix which pixels get
 * which of the two colours. The fixture fills the bitmap with a known background first, so a pixel
 * that should be untouched can be told from a drawn one.
 */
#include "platform/core/edge_ring.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"

namespace {

constexpr COLORREF kBack = RGB(10, 20, 30);

// A small memory picture in a known colour to draw on.
class EdgeRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_hdc = CreateCompatibleDC(nullptr);
    m_hbm = CreateCompatibleBitmap(m_hdc, 8, 8);
    m_hOld = SelectObject(m_hdc, m_hbm);
    HBRUSH hBack = CreateSolidBrush(kBack);
    const RECT all{0, 0, 8, 8};
    FillRect(m_hdc, &all, hBack);
    DeleteObject(hBack);
  }
  void TearDown() override {
    // A bitmap must be selected out of its DC before it is deleted.
    SelectObject(m_hdc, m_hOld);
    DeleteObject(m_hbm);
    DeleteDC(m_hdc);
  }
  HDC m_hdc = nullptr;
  HBITMAP m_hbm = nullptr;
  HGDIOBJ m_hOld = nullptr;
};

TEST_F(EdgeRingTest, TopLeftInOneColourBottomRightInTheOtherInsideLeftAsItIs) {
  // Right and bottom are exclusive: the ring covers columns 1..5 and rows 1..4. The top-right and
  // bottom-left corners take the bottom-right colour.
  core::DrawEdgeRing(m_hdc, RECT{1, 1, 6, 5}, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
  const COLORREF tl = GetSysColor(COLOR_3DHILIGHT);
  const COLORREF br = GetSysColor(COLOR_3DDKSHADOW);
  ASSERT_NE(tl, br);
  // Rows 0..6 of columns 0..7: '.' untouched, 'L' top-left colour, 'D' the other.
  const char* rows[] = {
      "........",  //
      ".LLLLD..",  //
      ".L...D..",  //
      ".L...D..",  //
      ".DDDDD..",  //
      "........",  //
  };
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const COLORREF want = rows[y][x] == 'L' ? tl : rows[y][x] == 'D' ? br : kBack;
      EXPECT_EQ(GetPixel(m_hdc, x, y), want) << x << "," << y;
    }
  }
}

TEST_F(EdgeRingTest, EmptyRectangleDrawsNothing) {
  // Zero width, zero height, and left beyond right.
  const RECT cases[] = {{2, 1, 2, 6}, {1, 3, 6, 3}, {5, 1, 2, 6}};
  for (const RECT& rc : cases) core::DrawEdgeRing(m_hdc, rc, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(m_hdc, x, y), kBack) << x << "," << y;
  }
}

}  // namespace
