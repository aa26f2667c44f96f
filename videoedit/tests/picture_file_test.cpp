#include "videoedit/picture_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "videoedit/tests/media_check.h"

namespace videoedit {
namespace {

using videoedit_test::Fixture;

// Every kind of picture file comes out as straight RGBA at its own size,
// the colours as ffmpeg decodes them (pixel for pixel but for a JPEG's
// Y'CbCr rounding); one without alpha is opaque.
TEST(PictureFileTest, DecodesEachKindToStraightRgba) {
  struct Case {
    const char* name;
    int tolerance;
    int transparentFromColumn;  // the overlay's right half; else the width
  };
  const Case cases[] = {{"overlay.png", 0, 20}, {"字幕.png", 0, 20},   {"green.bmp", 0, -1},
                        {"grey.png", 0, -1},    {"palette.png", 0, -1}, {"red.jpg", 2, -1}};
  for (const Case& c : cases) {
    PictureFile p;
    ASSERT_TRUE(DecodePictureFile(Fixture(c.name), &p)) << c.name;
    const videoedit_test::Picture want = videoedit_test::ExtractFrame(Fixture(c.name), 0);
    ASSERT_TRUE(want.Valid()) << c.name;
    ASSERT_EQ(p.nWidth, want.nWidth) << c.name;
    ASSERT_EQ(p.nHeight, want.nHeight) << c.name;
    ASSERT_EQ(p.rgba.size(), static_cast<size_t>(p.nWidth) * p.nHeight * 4) << c.name;
    int worst = 0;
    int wrongAlpha = 0;
    for (int y = 0; y < p.nHeight; ++y) {
      for (int x = 0; x < p.nWidth; ++x) {
        const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.nWidth + x) * 4];
        const bool clear = c.transparentFromColumn >= 0 && x >= c.transparentFromColumn;
        if (px[3] != (clear ? 0 : 255)) ++wrongAlpha;
        if (clear) continue;  // ffmpeg's RGB of a clear pixel is not defined
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(px[k] - want.At(x, y, k)));
      }
    }
    EXPECT_LE(worst, c.tolerance) << c.name;
    EXPECT_EQ(wrongAlpha, 0) << c.name;
  }
}

TEST(PictureFileTest, FilesThatAreNoPicturesAreRefused) {
  for (const char* name : {"text.png", "broken.avi", "tone1000.wav", "missing.png"}) {
    PictureFile p;
    EXPECT_FALSE(DecodePictureFile(Fixture(name), &p)) << name;
  }
}

}  // namespace
}  // namespace videoedit
