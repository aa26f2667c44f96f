/*
 * Checks BlendPixels, which draws an array of 0xAARRGGBB pixels through a DC, scaled to a target
 * rectangle. Small Canvas bitmaps show the mixing arithmetic, the scaling and row stride, the
 * effect of origin and clip, and the arguments it refuses.
 */
#include "platform/gdi/pixel_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/canvas.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(BlendPixels, AlphaReplacesKeepsOrMixes) {
  // Opaque red, transparent red, half blue, quarter white: over black.
  const std::uint32_t aPixels[] = {0xFFFF0000u, 0x00FF0000u, 0x800000FFu, 0x40FFFFFFu};
  Canvas c(4, 1, RGB(0, 0, 0));
  ASSERT_TRUE(BlendPixels(c.dc(), 0, 0, 4, 1, aPixels, 4, 1, 4));
  EXPECT_EQ(c.At(0, 0), kRed);
  EXPECT_EQ(c.At(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.At(2, 0), RGB(0, 0, 128));  // 255 * 128 / 255
  // Alpha 0x40 is 64, and 255 * 64 / 255 = 64 in each channel.
  EXPECT_EQ(c.At(3, 0), RGB(64, 64, 64));
  Canvas w(1, 1, RGB(255, 255, 255));
  const std::uint32_t nHalfBlack = 0x80000000u;
  BlendPixels(w.dc(), 0, 0, 1, 1, &nHalfBlack, 1, 1, 1);
  // Black adds nothing and white keeps 255 - 128 = 127 parts of 255, giving 127.
  EXPECT_EQ(w.At(0, 0), RGB(127, 127, 127));
}

TEST(BlendPixels, ScalesNearestNeighbourAndHonoursStride) {
  // 2 x 2 pixels in rows of 3: R B / B R (third column unused).
  const std::uint32_t aPixels[] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u};
  Canvas c(5, 4);
  // The stride counts pixels, not bytes. Reading rows 2 apart instead of 3 would bring in the
  // green filler, which Art prints as '?'.
  ASSERT_TRUE(BlendPixels(c.dc(), 1, 0, 4, 4, aPixels, 2, 2, 3));
  EXPECT_EQ(c.Art({{kRed, 'r'}, {kBlue, 'b'}}), Rows({".rrbb", ".rrbb", ".bbrr", ".bbrr"}));
}

TEST(BlendPixels, ClipsToTheDcAndFollowsItsOrigin) {
  const std::vector<std::uint32_t> aPixels(9, 0xFFFF0000u);
  Canvas c(5, 5);
  SetWindowOrgEx(c.dc(), -1, -1, nullptr);
  // Logical (0, 0) is now pixel (1, 1), so this clip keeps columns 1 and 2 and cuts off the third
  // column of the 3 x 3 picture.
  IntersectClipRect(c.dc(), 0, 0, 2, 5);
  ASSERT_TRUE(BlendPixels(c.dc(), 0, 0, 3, 3, aPixels.data(), 3, 3, 3));
  EXPECT_EQ(c.Art({{kRed, 'r'}}), Rows({".....", ".rr..", ".rr..", ".rr..", "....."}));
  // Beyond the surface nothing is touched and nothing breaks.
  EXPECT_TRUE(BlendPixels(c.dc(), -10, -10, 100, 100, aPixels.data(), 3, 3, 3));
}

TEST(BlendPixels, RefusesBadArguments) {
  const std::uint32_t nPixel = 0xFFFFFFFFu;
  Canvas c(2, 2);
  EXPECT_FALSE(BlendPixels(nullptr, 0, 0, 1, 1, &nPixel, 1, 1, 1));
  EXPECT_FALSE(BlendPixels(c.dc(), 0, 0, 1, 1, nullptr, 1, 1, 1));
  EXPECT_FALSE(BlendPixels(c.dc(), 0, 0, 0, 1, &nPixel, 1, 1, 1));
  EXPECT_FALSE(BlendPixels(c.dc(), 0, 0, 1, 1, &nPixel, 0, 1, 1));
  EXPECT_FALSE(BlendPixels(c.dc(), 0, 0, 1, 1, &nPixel, 2, 1, 1));  // stride below width
}

}  // namespace
