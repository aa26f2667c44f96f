/*
 * Draws through a COffscreenDC onto a 10 x 10 black memory surface and reads the surface back
 * pixel by pixel. The fixture builds that surface before a test and gives it up afterwards. The
 * tests open the offscreen DC in an inner block, because leaving the block is what copies the
 * drawing to the target. They cover an ordinary area, a target marked as printing and an empty
 * area.
 */
#include "lunadesk/controls/offscreen_dc.h"

#include <gtest/gtest.h>

#include "platform/gdi/surface_dc.h"
#include "platform/testing/headless_test_api.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 10 x 10 black memory surface to draw on.
class OffscreenDCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    ASSERT_TRUE(m_dcTarget.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(m_bmpTarget.CreateBitmap(10, 10, 1, 32, nullptr));
    m_pOld = m_dcTarget.SelectObject(&m_bmpTarget);
    m_dcTarget.FillSolidRect(0, 0, 10, 10, kBlack);
  }

  void TearDown() override {
    // The old bitmap goes back in first: GDI does not delete a bitmap that is still selected into
    // a DC.
    m_dcTarget.SelectObject(m_pOld);
    m_dcTarget.DeleteDC();
    headless::Reset();
  }

  int CountPixels(COLORREF cr) const {
    int n = 0;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) n += m_dcTarget.GetPixel(x, y) == cr ? 1 : 0;
    }
    return n;
  }

  CDC m_dcTarget;
  CBitmap m_bmpTarget;
  CBitmap* m_pOld = nullptr;
};

TEST_F(OffscreenDCTest, CopiesOnlyItsAreaAndOnlyWhenItEnds) {
  const CRect rcArea(2, 3, 6, 8);
  {
    COffscreenDC dc(&m_dcTarget, rcArea);
    EXPECT_TRUE(dc.IsOffscreen());
    // Callers draw in the target's coordinates; what lies outside the area
    // goes nowhere.
    dc.FillSolidRect(0, 0, 10, 10, kRed);
    dc.SetPixel(2, 3, kBlue);
    dc.SetPixel(5, 7, kBlue);
    EXPECT_EQ(CountPixels(kBlack), 100);
  }
  EXPECT_EQ(m_dcTarget.GetPixel(2, 3), kBlue);
  EXPECT_EQ(m_dcTarget.GetPixel(5, 7), kBlue);
  EXPECT_EQ(m_dcTarget.GetPixel(3, 3), kRed);
  EXPECT_EQ(m_dcTarget.GetPixel(1, 3), kBlack);
  EXPECT_EQ(m_dcTarget.GetPixel(6, 7), kBlack);
  EXPECT_EQ(m_dcTarget.GetPixel(5, 8), kBlack);
  // The area is 4 wide and 5 high, so 20 pixels: 2 blue and 18 red. Its right and bottom edges are
  // exclusive.
  EXPECT_EQ(CountPixels(kRed) + CountPixels(kBlue), rcArea.Width() * rcArea.Height());
}

TEST_F(OffscreenDCTest, PrintingTargetIsDrawnOnDirectly) {
  SetDCPrinting(m_dcTarget.m_hDC, true);
  {
    COffscreenDC dc(&m_dcTarget, CRect(2, 3, 6, 8));
    EXPECT_FALSE(dc.IsOffscreen());
    EXPECT_TRUE(dc.IsPrinting());
    dc.FillSolidRect(0, 0, 10, 1, kRed);
    // Row 0 lies above the area, yet it arrives in full and before the block ends.
    EXPECT_EQ(CountPixels(kRed), 10);
  }
  // The target's DC lives on.
  m_dcTarget.SetPixel(9, 9, kBlue);
  EXPECT_EQ(m_dcTarget.GetPixel(9, 9), kBlue);
  EXPECT_EQ(CountPixels(kRed), 10);
}

TEST_F(OffscreenDCTest, EmptyAreaCopiesNothing) {
  {
    COffscreenDC dc(&m_dcTarget, CRect(4, 4, 4, 4));
    dc.FillSolidRect(0, 0, 10, 10, kRed);
  }
  EXPECT_EQ(CountPixels(kBlack), 100);
}

}  // namespace
