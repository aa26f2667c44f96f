/*
 * Checks the conversions between COLORREF and HSL on a scale where hue goes round in 240 steps and
 * saturation and luminance run from 0 to 240. Fixed pairs pin both directions exactly, and
 * HslToColor alone is fed values off the scale. The colour dialog's basic colours go there and
 * back through both functions, with a tolerance of 2 per channel.
 */
#include "platform/controls/color_math.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/controls/color_dialog.h"

namespace {

using controls::ColorToHsl;
using controls::HslColor;
using controls::HslToColor;

TEST(ColorMathTest, KnownColoursBothWays) {
  // One pair, tested in both directions. For RGB(102, 153, 51) the largest and smallest channels
  // add up to 204 of 510, so luminance is 96; their difference of 102 is half of 204, so
  // saturation is 120.
  struct Case {
    COLORREF m_cr;
    HslColor m_hsl;
  };
  const Case cases[] = {
      {RGB(255, 0, 0), {0, 240, 120}},      {RGB(255, 255, 0), {40, 240, 120}},
      {RGB(0, 255, 0), {80, 240, 120}},     {RGB(0, 255, 255), {120, 240, 120}},
      {RGB(0, 0, 255), {160, 240, 120}},    {RGB(255, 0, 255), {200, 240, 120}},
      {RGB(0, 0, 0), {160, 0, 0}},          {RGB(255, 255, 255), {160, 0, 240}},
      {RGB(102, 153, 51), {60, 120, 96}},   {RGB(128, 0, 0), {0, 240, 60}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToHsl(c.m_cr), c.m_hsl) << std::hex << c.m_cr;
    EXPECT_EQ(HslToColor(c.m_hsl), c.m_cr) << std::hex << c.m_cr;
  }
}

TEST(ColorMathTest, GreysKeepTheirLuminanceAndAnyHue) {
  // 128 * 240 / 255 is about 120.5 and must come out as 120. A grey has no hue of its own, so 160
  // is the fixed answer.
  EXPECT_EQ(ColorToHsl(RGB(128, 128, 128)), (HslColor{160, 0, 120}));
  for (int nHue : {0, 37, 160, 239}) EXPECT_EQ(HslToColor(HslColor{nHue, 0, 240}), RGB(255, 255, 255));
}

TEST(ColorMathTest, OutOfScaleValuesWrapOrClamp) {
  EXPECT_EQ(HslToColor(HslColor{240, 240, 120}), RGB(255, 0, 0));
  // Hue wraps, so -80 is the same as 160, while saturation and luminance stop at the ends of their
  // range.
  EXPECT_EQ(HslToColor(HslColor{-80, 240, 120}), RGB(0, 0, 255));
  EXPECT_EQ(HslToColor(HslColor{0, 999, 120}), RGB(255, 0, 0));
  EXPECT_EQ(HslToColor(HslColor{0, 240, 300}), RGB(255, 255, 255));
  EXPECT_EQ(HslToColor(HslColor{0, -5, -5}), RGB(0, 0, 0));
}

// The scale of 240 steps is coarser than 256, so a colour comes back within
// a step or two of each channel, never further.
TEST(ColorMathTest, EveryBasicColourComesBackClose) {
  for (COLORREF cr : controls::kBasicColors) {
    const COLORREF back = HslToColor(ColorToHsl(cr));
    EXPECT_LE(std::abs(GetRValue(back) - GetRValue(cr)), 2) << std::hex << cr;
    EXPECT_LE(std::abs(GetGValue(back) - GetGValue(cr)), 2) << std::hex << cr;
    EXPECT_LE(std::abs(GetBValue(back) - GetBValue(cr)), 2) << std::hex << cr;
  }
}

}  // namespace
