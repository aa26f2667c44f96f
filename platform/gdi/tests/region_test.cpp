/*
 * Checks Region by applying the same random unions, intersections and subtractions to it and to a
 * plain grid of pixels, then comparing the two after each step. ToGrid turns the region's
 * rectangles back into pixels, and ExpectCanonical checks their order and shape, so a right pixel
 * set held in the wrong form fails too. The remaining tests pin down equality, holes, offsets,
 * empty input and exclusive or with small fixed cases.
 */
#include "platform/gdi/region.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

// A pixel-set model of a region inside a 24 x 24 grid.
using Grid = std::array<std::array<bool, 24>, 24>;

// Right and bottom edges are exclusive. The indexes are not range-checked, so the region must stay
// within 0 to 24 on both axes.
Grid ToGrid(const Region& rgn) {
  Grid g{};
  for (const RECT& r : rgn.Rects()) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) {
        EXPECT_FALSE(g[y][x]) << "rectangles overlap at " << x << "," << y;
        g[y][x] = true;
      }
    }
  }
  return g;
}

void ExpectCanonical(const Region& rgn) {
  const auto& rects = rgn.Rects();
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_LT(rects[i].left, rects[i].right);
    EXPECT_LT(rects[i].top, rects[i].bottom);
    if (i > 0) {
      const RECT& a = rects[i - 1];
      const RECT& b = rects[i];
      // Sorted by band, then by x; within a band, spans do not touch.
      const bool bSameBand = a.top == b.top;
      if (bSameBand) {
        EXPECT_EQ(a.bottom, b.bottom);
        EXPECT_LT(a.right, b.left);
      } else {
        // Bands may touch or leave a gap between them, but must not overlap.
        EXPECT_LE(a.bottom, b.top);
      }
    }
  }
}

TEST(Region, RandomOperationsMatchAPixelModel) {
  std::mt19937 rng(12345);
  // Both ends are inclusive, so 24 can come up as an exclusive right or bottom edge, and equal
  // draws give an empty rectangle.
  std::uniform_int_distribution<int> coord(0, 24);
  Region rgn;
  Grid model{};
  for (int step = 0; step < 400; ++step) {
    int x0 = coord(rng), x1 = coord(rng), y0 = coord(rng), y1 = coord(rng);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const RECT rc{x0, y0, x1, y1};
    // Steps 0, 3, 6 and so on are unions, so the other two operations keep getting pixels to work
    // on.
    const int op = step % 3 == 0 ? 0 : static_cast<int>(rng() % 3);
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
        if (op == 0) model[y][x] = model[y][x] || in;
        if (op == 1) model[y][x] = model[y][x] && in;
        if (op == 2) model[y][x] = model[y][x] && !in;
      }
    }
    if (op == 0) rgn.Union(rc);
    if (op == 1) rgn.Intersect(Region(rc));
    if (op == 2) rgn.Subtract(rc);
    ASSERT_EQ(ToGrid(rgn), model) << "step " << step;
    ExpectCanonical(rgn);
    for (int y = 0; y < 24; y += 5) {
      for (int x = 0; x < 24; x += 3) EXPECT_EQ(rgn.Contains(x, y), model[y][x]);
    }
    if (step % 50 == 49) rgn.SetEmpty(), model = Grid{};
  }
}

TEST(Region, SamePixelsCompareEqualWhateverTheOrderOfUnion) {
  Region a;
  a.Union(RECT{0, 0, 10, 5});
  a.Union(RECT{0, 5, 10, 10});
  Region b(0, 0, 5, 10);
  b.Union(RECT{5, 0, 10, 10});
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a.IsRect());
  EXPECT_EQ(a.Bounds().right, 10);
}

TEST(Region, SubtractingTheMiddleLeavesAFrameAndOffsetMovesIt) {
  Region rgn(0, 0, 10, 10);
  rgn.Subtract(RECT{2, 2, 8, 8});
  EXPECT_EQ(rgn.Rects().size(), 4u);  // top band, two side spans, bottom band
  EXPECT_FALSE(rgn.Contains(5, 5));
  EXPECT_TRUE(rgn.Contains(1, 5));
  EXPECT_TRUE(rgn.Overlaps(RECT{7, 7, 9, 9}));
  EXPECT_FALSE(rgn.Overlaps(RECT{3, 3, 7, 7}));
  rgn.Offset(100, 50);
  EXPECT_TRUE(rgn.Contains(100, 50));
  // This is the hole's (5, 5) after the move by (100, 50).
  EXPECT_FALSE(rgn.Contains(105, 55));
  EXPECT_EQ(rgn.Bounds().left, 100);
  EXPECT_EQ(rgn.Bounds().bottom, 60);
}

TEST(Region, EmptyRectanglesAddNothing) {
  Region rgn;
  rgn.Union(RECT{5, 5, 5, 10});
  rgn.Union(RECT{5, 5, 2, 10});
  EXPECT_TRUE(rgn.IsEmpty());
  rgn.Union(RECT{0, 0, 4, 4});
  rgn.Intersect(RECT{10, 10, 20, 20});
  EXPECT_TRUE(rgn.IsEmpty());
  EXPECT_EQ(rgn.Bounds().right, 0);
}

TEST(Region, XorKeepsWhatOnlyOneHolds) {
  Region a(0, 0, 4, 4);
  // Columns 2 and 3 are in both and drop out, which leaves 0 to 2 and 4 to 6 in one band.
  a.Xor(Region(2, 0, 6, 4));
  EXPECT_TRUE(a.Contains(0, 0));
  EXPECT_FALSE(a.Contains(2, 0));
  EXPECT_TRUE(a.Contains(5, 3));
  EXPECT_EQ(a.Rects().size(), 2u);
}

}  // namespace
