#include "host/lyric_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "host/text_encoding.h"
#include "platform/gdi/png_writer.h"

namespace host {
namespace {

// "我们的月亮" in UTF-8.
const std::string kLine = "\xE6\x88\x91\xE4\xBB\xAC\xE7\x9A\x84\xE6\x9C\x88\xE4\xBA\xAE";

std::uint32_t Alpha(std::uint32_t px) { return px >> 24; }
std::uint32_t Colour(std::uint32_t px) { return px & 0xFFFFFF; }

// HOST_TEST_PICTURES=folder keeps the pictures for a look.
void Keep(const Surface& s, const std::string& name) {
  if (const char* dir = std::getenv("HOST_TEST_PICTURES")) WritePngWithAlpha(s, (std::string(dir) + "/" + name).c_str());
}

TEST(LyricPictureLayout, RowsAndPixelShapesOfTheThreeFormats) {
  struct Case {
    int code;
    int width, height, top;
    double squeeze;
  };
  const Case cases[] = {{0, 352, 288, 258, 0.9167}, {2, 480, 576, 538, 0.625}, {1, 720, 576, 526, 0.9375}};
  for (const Case& c : cases) {
    const LyricPictureLayout l = LyricLayoutForFormat(c.code);
    EXPECT_EQ(l.nWidth, c.width);
    EXPECT_EQ(l.nHeight, c.height - c.top);
    EXPECT_EQ(l.nRowTop, c.top);
    EXPECT_NEAR(l.dSqueeze, c.squeeze, 1e-4);
    EXPECT_LE(l.nFontHeight + 2 * l.nOutline, l.nHeight);
  }
}

// The characters are as wide as the pixel shape wants: n glyphs of height h
// take n * h * squeeze columns, plus the outline.
TEST(LyricLineArt, GlyphsAreSqueezedByThePixelShape) {
  for (int code : {0, 2, 1}) {
    const LyricPictureLayout l = LyricLayoutForFormat(code);
    LyricLineArt art;
    ASSERT_TRUE(art.Draw(l, Utf8ToGbk(kLine)));
    EXPECT_EQ(art.FontHeight(), l.nFontHeight);
    EXPECT_EQ(art.Count(), 5);
    const double dExpected = 5 * l.nFontHeight * l.dSqueeze;
    const int nInk = art.InkRight() - art.InkLeft();
    EXPECT_GT(nInk, dExpected * 0.85) << code;
    EXPECT_LT(nInk, dExpected + 2 * l.nOutline + 2) << code;
    // Centred.
    EXPECT_LE(std::abs((art.InkLeft() + art.InkRight()) - l.nWidth), 4) << code;
    Surface s;
    art.Compose(2, s);
    Keep(s, "lyric_" + std::to_string(code) + ".png");
  }
}

// Left of the wipe stop the letters are sung, right of it not; around them
// the picture is transparent, with a dark outline between.
TEST(LyricLineArt, TheWipeColoursTheFirstCharacters) {
  const LyricPictureLayout l = LyricLayoutForFormat(0);
  LyricLineArt art;
  ASSERT_TRUE(art.Draw(l, Utf8ToGbk(kLine)));
  ASSERT_EQ(art.StopX(0), 0);
  EXPECT_EQ(art.StopX(5), l.nWidth);
  for (int n = 1; n < 5; ++n) EXPECT_GT(art.StopX(n), art.StopX(n - 1));
  Surface s;
  art.Compose(2, s);
  // As wide as the ink reaches: the rest of the row would be transparent.
  ASSERT_EQ(s.m_nWidth, art.InkRight());
  ASSERT_EQ(s.m_nHeight, l.nHeight);
  int nSung = 0, nText = 0, nOutline = 0;
  for (int y = 0; y < s.m_nHeight; ++y) {
    for (int x = 0; x < s.m_nWidth; ++x) {
      const std::uint32_t px = s.At(x, y);
      if (Alpha(px) < 255) continue;
      if (Colour(px) == kLyricSungColor) {
        EXPECT_LT(x, art.StopX(2));
        ++nSung;
      } else if (Colour(px) == kLyricTextColor) {
        EXPECT_GE(x, art.StopX(2));
        ++nText;
      } else if (Colour(px) == kLyricOutlineColor) {
        ++nOutline;
      }
    }
  }
  EXPECT_GT(nSung, 20);
  EXPECT_GT(nText, 30);
  EXPECT_GT(nOutline, nSung);
  EXPECT_EQ(Alpha(s.At(0, 0)), 0u);
  EXPECT_EQ(Alpha(s.At(s.m_nWidth - 1, 0)), 0u);
  EXPECT_EQ(Alpha(s.At(art.InkLeft() - 1, s.m_nHeight / 2)), 0u);
}

TEST(LyricLineArt, ALongLineGetsSmallerGlyphsToFitTheRow) {
  const LyricPictureLayout l = LyricLayoutForFormat(0);
  std::string strLong;
  for (int i = 0; i < 4; ++i) strLong += kLine;
  LyricLineArt art;
  ASSERT_TRUE(art.Draw(l, Utf8ToGbk(strLong)));
  EXPECT_LT(art.FontHeight(), l.nFontHeight);
  EXPECT_GE(art.InkLeft(), 0);
  EXPECT_LE(art.InkRight(), l.nWidth);
  EXPECT_EQ(art.Count(), 20);
  Surface s;
  art.Compose(20, s);
  Keep(s, "lyric_long.png");
}

}  // namespace
}  // namespace host
