/*
 * Checks which rectangles ShownPixels::Update returns when it compares a surface with the pixels
 * it recorded earlier. An Update also records what it was given to show, so the calls within a
 * test build on each other and their order matters. Each test starts with a fresh object that
 * knows no pixels.
 */
#include "platform/drivers/x11/x11_shown_pixels.h"

#include <gtest/gtest.h>

namespace {

// The stride equals the width, so rows follow each other without padding and the pixel count is w
// * h.
Surface Filled(int w, int h, std::uint32_t px) {
  Surface s;
  s.m_nWidth = w;
  s.m_nHeight = h;
  s.m_nStride = w;
  s.m_aPixels.assign(static_cast<size_t>(w) * h, px);
  return s;
}

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ShownPixelsTest, FirstUpdateShowsEverythingGivenCutToTheSurface) {
  x11::ShownPixels shown;
  const Surface s = Filled(10, 8, 0x123456);
  const auto a = shown.Update(s, {RECT{-5, 2, 4, 20}});
  // ASSERT ends the test here on a wrong count, before a[0] could read an empty vector.
  ASSERT_EQ(a.size(), 1u);
  EXPECT_TRUE(a[0] == (RECT{0, 2, 4, 8}));
}

TEST(ShownPixelsTest, UnchangedPixelsAreNotShownAgain) {
  x11::ShownPixels shown;
  Surface s = Filled(10, 8, 0x123456);
  shown.Update(s, {RECT{0, 0, 10, 8}});
  EXPECT_TRUE(shown.Update(s, {RECT{0, 0, 10, 8}}).empty());
  // One changed pixel inside a large dirty rectangle: just that pixel.
  s.Set(6, 3, 0xFF0000);
  s.Set(3, 5, 0xFF0000);
  // The two changes come back as one bounding rectangle: left 3 and top 3 from the smaller
  // coordinates, right 6 + 1 and bottom 5 + 1 because those edges are exclusive.
  const auto a = shown.Update(s, {RECT{1, 1, 9, 7}});
  ASSERT_EQ(a.size(), 1u);
  EXPECT_TRUE(a[0] == (RECT{3, 3, 7, 6}));
  EXPECT_TRUE(shown.Update(s, {RECT{0, 0, 10, 8}}).empty());
  // A change outside the dirty rectangles waits for its own.
  s.Set(0, 0, 0);
  // Pixel (0, 0) lies outside this rectangle, so its old value must stay on record; otherwise the
  // next call would find no difference.
  EXPECT_TRUE(shown.Update(s, {RECT{5, 5, 10, 8}}).empty());
  EXPECT_EQ(shown.Update(s, {RECT{0, 0, 1, 1}}).size(), 1u);
}

// Pixels never put count as unknown, whatever the surface holds there.
TEST(ShownPixelsTest, PixelsNeverShownAreNotTakenForBlack) {
  x11::ShownPixels shown;
  const Surface s = Filled(10, 8, 0);
  shown.Update(s, {RECT{0, 0, 5, 8}});
  const auto a = shown.Update(s, {RECT{0, 0, 10, 8}});
  ASSERT_EQ(a.size(), 1u);
  EXPECT_TRUE(a[0] == (RECT{5, 0, 10, 8}));
}

TEST(ShownPixelsTest, NewSizeOrForgetShowsAllAgain) {
  x11::ShownPixels shown;
  const Surface s = Filled(10, 8, 7);
  shown.Update(s, {RECT{0, 0, 10, 8}});
  shown.Forget();
  EXPECT_EQ(shown.Update(s, {RECT{0, 0, 10, 8}}).size(), 1u);
  const Surface bigger = Filled(12, 8, 7);
  EXPECT_EQ(shown.Update(bigger, {RECT{0, 0, 12, 8}}).size(), 1u);
}

}  // namespace
