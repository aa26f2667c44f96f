#include "host/lyric_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "host/text_encoding.h"
#include "platform/gdi/png_writer.h"
#include "platform/testing/gbk_text.h"
#include "platform/testing/test_png.h"

namespace host {
namespace {

const std::string kLine = "我们的月亮";

std::uint32_t Alpha(std::uint32_t px) { return px >> 24; }
std::uint32_t Colour(std::uint32_t px) { return px & 0xFFFFFF; }

// PL_TEST_PNG_DIR=folder keeps the pictures for a look.
void Keep(const Surface& s, const std::string& name) {
  if (const std::string path = headless::TestPngPath(name); !path.empty()) WritePngWithAlpha(s, path.c_str());
}

LyricCueText OneLine(const LyricPictureLayout& l, const std::string& utf8) { return LayOutCueText(l, {Utf8ToGbk(utf8)}); }

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Opaque fill pixels of each look in columns [x0, x1) of pixel rows [y0, y1).
struct Fill {
  int nSung = 0;
  int nText = 0;
};
Fill CountFill(const Surface& s, int x0, int x1, int y0, int y1) {
  Fill f;
  for (int y = std::max(0, y0); y < std::min(s.m_nHeight, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(s.m_nWidth, x1); ++x) {
      const std::uint32_t px = s.At(x, y);
      if (Alpha(px) < 255) continue;
      if (Colour(px) == kLyricSungColor) ++f.nSung;
      if (Colour(px) == kLyricTextColor) ++f.nText;
    }
  }
  return f;
}

TEST(LyricPictureLayout, RowsAndPixelShapesOfTheThreeFormats) {
  struct Case {
    int code;
    int width, height, top;
    double squeeze;
    bool twoRows;
  };
  const Case cases[] = {{0, 352, 288, 258, 0.9167, false}, {2, 480, 576, 538, 0.625, true},
                        {1, 720, 576, 526, 0.9375, true}};
  for (const Case& c : cases) {
    const LyricPictureLayout l = LyricLayoutForFormat(c.code);
    EXPECT_EQ(l.nWidth, c.width);
    EXPECT_EQ(l.nHeight, c.height - c.top);
    EXPECT_EQ(l.nRowTop, c.top);
    EXPECT_NEAR(l.dSqueeze, c.squeeze, 1e-4);
    EXPECT_LE(l.nFontHeight + 2 * l.nOutline, l.nHeight);
    EXPECT_EQ(l.nTwoRowFontHeight > 0, c.twoRows);
    if (c.twoRows) {
      EXPECT_LE(2 * l.nTwoRowFontHeight + 3 * l.nOutline, l.nHeight);
      EXPECT_GE(l.nTwoRowFontHeight, l.nMinFontHeight);
    }
  }
}

// The characters are as wide as the pixel shape wants: n glyphs of height h
// take n * h * squeeze columns, plus the outline.
TEST(LyricCueArt, GlyphsAreSqueezedByThePixelShape) {
  for (int code : {0, 2, 1}) {
    const LyricPictureLayout l = LyricLayoutForFormat(code);
    LyricCueArt art;
    ASSERT_TRUE(art.Draw(l, OneLine(l, kLine)));
    EXPECT_EQ(art.FontHeight(), l.nFontHeight);
    EXPECT_EQ(art.Rows(), 1u);
    const double dExpected = 5 * l.nFontHeight * l.dSqueeze;
    const int nInk = art.InkRight() - art.InkLeft();
    EXPECT_GT(nInk, dExpected * 0.85) << code;
    EXPECT_LT(nInk, dExpected + 2 * l.nOutline + 2) << code;
    // Centred.
    EXPECT_LE(std::abs((art.InkLeft() + art.InkRight()) - l.nWidth), 4) << code;
    Surface s;
    art.Compose(art.Boundaries({2.0}), s);
    Keep(s, "lyric_" + std::to_string(code) + ".png");
  }
}

// Left of the wipe boundary the letters are sung, right of it not, and the
// boundary moves through a character pixel by pixel; around them the
// picture is transparent, with a dark outline between.
TEST(LyricCueArt, TheWipeMovesThroughACharacter) {
  const LyricPictureLayout l = LyricLayoutForFormat(1);
  LyricCueArt art;
  ASSERT_TRUE(art.Draw(l, OneLine(l, kLine)));
  const int x0 = art.Boundaries({0.0})[0];
  const int x5 = art.Boundaries({5.0})[0];
  EXPECT_EQ(x5, art.AllSung()[0]);
  int nLast = x0;
  for (double p = 0.25; p < 5.0; p += 0.25) {
    const int x = art.Boundaries({p})[0];
    EXPECT_GT(x, nLast) << p;
    nLast = x;
  }
  Surface s;
  const int xHalf = art.Boundaries({2.5})[0];
  art.Compose(art.Boundaries({2.5}), s);
  Keep(s, "lyric_half.png");
  // As wide as the ink reaches: the rest of the row would be transparent.
  ASSERT_EQ(s.m_nWidth, art.InkRight());
  ASSERT_EQ(s.m_nHeight, l.nHeight);
  const Fill left = CountFill(s, 0, xHalf, 0, s.m_nHeight);
  const Fill right = CountFill(s, xHalf, s.m_nWidth, 0, s.m_nHeight);
  EXPECT_EQ(left.nText, 0);
  EXPECT_EQ(right.nSung, 0);
  EXPECT_GT(left.nSung, 100);
  EXPECT_GT(right.nText, 100);
  // The third character is half sung: fill of both looks within its cell.
  const int nCellLeft = art.Boundaries({2.0})[0];
  const int nCellRight = art.Boundaries({3.0})[0];
  const Fill third = CountFill(s, nCellLeft, nCellRight, 0, s.m_nHeight);
  EXPECT_GT(third.nSung, 10);
  EXPECT_GT(third.nText, 10);
  EXPECT_EQ(Alpha(s.At(0, 0)), 0u);
  EXPECT_EQ(Alpha(s.At(art.InkLeft() - 1, s.m_nHeight / 2)), 0u);
}

// A line too wide for the row: shrunk on VCD and, below the smallest size,
// cut with "…"; broken into two rows at a blank near the middle on DVD,
// where two rows give larger glyphs than one; never cut at a pixel.
TEST(LyricCueText, LongLinesShrinkBreakOrAreCut) {
  const LyricPictureLayout vcd = LyricLayoutForFormat(0);
  const LyricCueText shrunk = OneLine(vcd, Repeat(kLine, 4));
  EXPECT_LT(shrunk.nFontHeight, vcd.nFontHeight);
  EXPECT_GE(shrunk.nFontHeight, vcd.nMinFontHeight);
  EXPECT_FALSE(shrunk.bCut);

  const LyricCueText cut = OneLine(vcd, Repeat(kLine, 8));
  EXPECT_TRUE(cut.bCut);
  EXPECT_EQ(cut.nFontHeight, vcd.nMinFontHeight);
  ASSERT_EQ(cut.rows.size(), 1u);
  const std::string strCut = GbkToUtf8(cut.rows[0].strGbk);
  EXPECT_EQ(strCut.substr(strCut.size() - 3), "…");
  EXPECT_EQ(cut.rows[0].nLineCount, 40);
  EXPECT_LT(cut.rows[0].nCount, 40);
  LyricCueArt art;
  ASSERT_TRUE(art.Draw(vcd, cut));
  EXPECT_GE(art.InkLeft(), 0);
  EXPECT_LE(art.InkRight(), vcd.nWidth);

  const LyricPictureLayout dvd = LyricLayoutForFormat(1);
  const std::string strLong = Repeat(kLine, 4) + " " + Repeat(kLine, 4);
  const LyricCueText two = OneLine(dvd, strLong);
  ASSERT_EQ(two.rows.size(), 2u);
  EXPECT_FALSE(two.bCut);
  EXPECT_EQ(GbkToUtf8(two.rows[0].strGbk), Repeat(kLine, 4));
  EXPECT_EQ(GbkToUtf8(two.rows[1].strGbk), Repeat(kLine, 4));
  EXPECT_EQ(two.rows[1].nFirst, 20);
  EXPECT_LE(two.nFontHeight, dvd.nTwoRowFontHeight);
  ASSERT_TRUE(art.Draw(dvd, two));
  EXPECT_GT(art.RowTop(1), art.RowTop(0) + two.nFontHeight - 1);
  // The wipe runs through the first row, then the second.
  Surface s;
  art.Compose(art.Boundaries({25.0}), s);
  Keep(s, "lyric_two_rows.png");
  const int yMid = art.RowTop(1) - 1;
  EXPECT_EQ(CountFill(s, 0, s.m_nWidth, 0, yMid).nText, 0);
  const Fill second = CountFill(s, 0, s.m_nWidth, yMid, s.m_nHeight);
  EXPECT_GT(second.nSung, 0);
  EXPECT_GT(second.nText, second.nSung);

  // A line that one row holds at a size larger than two rows give stays one.
  const LyricCueText one = OneLine(dvd, Repeat(kLine, 5));
  EXPECT_EQ(one.rows.size(), 1u);
  EXPECT_GT(one.nFontHeight, dvd.nTwoRowFontHeight);
}

// Lines sung together take a row each where the row holds two, each with
// its own wipe; on VCD the first is shown and the rest counted.
TEST(LyricCueText, LinesSungTogetherTakeARowEach) {
  const std::vector<std::string> lines = {Utf8ToGbk(kLine), "the moon is ours"};
  const LyricPictureLayout dvd = LyricLayoutForFormat(1);
  const LyricCueText text = LayOutCueText(dvd, lines);
  ASSERT_EQ(text.rows.size(), 2u);
  EXPECT_EQ(text.rows[0].nTrack, 0u);
  EXPECT_EQ(text.rows[1].nTrack, 1u);
  EXPECT_EQ(text.nLeftOut, 0);
  LyricCueArt art;
  ASSERT_TRUE(art.Draw(dvd, text));
  const RowBoundaries b = art.Boundaries({5.0, 0.0});
  EXPECT_EQ(b[0], art.AllSung()[0]);
  EXPECT_LT(b[1], art.AllSung()[1]);
  Surface s;
  art.Compose(b, s);
  Keep(s, "lyric_bilingual.png");

  const LyricCueText vcd = LayOutCueText(LyricLayoutForFormat(0), lines);
  EXPECT_EQ(vcd.rows.size(), 1u);
  EXPECT_EQ(vcd.nLeftOut, 1);
}

// A character the Song face lacks is drawn from another installed CJK
// face, with ink; one that no face has is reported and drawn as "?".
TEST(LyricCueText, MissingGlyphsComeFromAnotherFaceOrBecomeAQuestionMark) {
  const LyricPictureLayout l = LyricLayoutForFormat(1);
  // 顔, which AR PL UMing lacks, between two characters it has.
  const LyricCueText text = OneLine(l, "月顔亮");
  EXPECT_TRUE(text.missing.empty());
  LyricCueArt art;
  ASSERT_TRUE(art.Draw(l, text));
  Surface s;
  art.Compose(art.Boundaries({0.0}), s);
  Keep(s, "lyric_fallback.png");
  const int nLeft = art.Boundaries({1.0})[0];
  const int nRight = art.Boundaries({2.0})[0];
  EXPECT_GT(CountFill(s, nLeft, nRight, 0, s.m_nHeight).nText, 40);

  // A compatibility ideograph no outline face here draws.
  const LyricCueText none = LayOutCueText(l, {Gbk(u8"a﨎b")});
  ASSERT_EQ(none.missing.size(), 1u);
  EXPECT_EQ(none.missing[0], "﨎");
  EXPECT_EQ(none.rows[0].strGbk, "a?b");
}

}  // namespace
}  // namespace host
