/*
 * Draws GBK text on small canvases and reads the pixels back to fix cell sizes, stroke pixels,
 * backgrounds, clipping and the layout done by DrawTextA. SongFont keeps a font selected while a
 * test draws; InkBox and CountColour then reduce the canvas to a box or a number that can be
 * compared. Many canvases start out red, so that white or green background and black strokes stand
 * out from untouched pixels. The exact pixels depend on the fonts installed on the machine, and
 * one test reads a font file directly through FreeType for comparison.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/canvas.h"
#include "platform/testing/gbk_text.h"

namespace {

const std::string kSongFace = Gbk(u8"宋体");
// Points into kSongFace, so that string must be defined first and left unchanged. The same goes
// for kNian below.
const char* const kSong = kSongFace.c_str();
const std::string kNianText = Gbk(u8"年");
const char* const kNian = kNianText.c_str();
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 128, 0);

// Selects a Song font of a pixel height for the life of the object.
class SongFont {
 public:
  SongFont(HDC hdc, int nHeight, int nWeight = FW_NORMAL) : m_hDC(hdc) {
    m_hFont = CreateFontA(nHeight, 0, 0, 0, nWeight, 0, 0, 0, 0, 0, 0, 0, 0, kSong);
    m_hOld = SelectObject(hdc, m_hFont);
  }
  // The old font is selected before the delete, as the font must not be in use then. Declare a
  // SongFont after its Canvas: locals are destroyed in reverse order, so the device context still
  // exists when this runs.
  ~SongFont() {
    SelectObject(m_hDC, m_hOld);
    DeleteObject(m_hFont);
  }
  // A copy would restore the old font and delete the new one a second time.
  SongFont(const SongFont&) = delete;
  SongFont& operator=(const SongFont&) = delete;

 private:
  HDC m_hDC;
  HFONT m_hFont;
  HGDIOBJ m_hOld;
};

// The smallest rectangle around the pixels that differ from crBack.
RECT InkBox(const Canvas& c, int w, int h, COLORREF crBack) {
  // Starts inside out, so that the first differing pixel sets all four sides. With no such pixel
  // it stays that way, with right and bottom at 0.
  RECT rc{w, h, 0, 0};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (c.At(x, y) == crBack) continue;
      rc.left = std::min<LONG>(rc.left, x);
      rc.top = std::min<LONG>(rc.top, y);
      // The right and bottom sides are exclusive, hence the one added.
      rc.right = std::max<LONG>(rc.right, x + 1);
      rc.bottom = std::max<LONG>(rc.bottom, y + 1);
    }
  }
  return rc;
}

int CountColour(const Canvas& c, int w, int h, COLORREF cr) {
  int n = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) n += c.At(x, y) == cr ? 1 : 0;
  }
  return n;
}

TEST(Text, SixteenPixelCharacterStaysInItsCellWithCrispStrokes) {
  Canvas c(24, 22, kRed);
  SongFont font(c.dc(), 16);
  SetBkMode(c.dc(), TRANSPARENT);
  // The count is in bytes: one Chinese character is 2.
  ASSERT_TRUE(TextOutA(c.dc(), 3, 2, kNian, 2));
  int nBlack = 0;
  for (int y = 0; y < 22; ++y) {
    for (int x = 0; x < 24; ++x) {
      const COLORREF cr = c.At(x, y);
      // The 16-pixel cell starts at (3, 2) and ends before (19, 18).
      const bool bInCell = x >= 3 && x < 19 && y >= 2 && y < 18;
      if (!bInCell) {
        EXPECT_EQ(cr, kRed) << x << "," << y;
      }
      // A bitmap strike: strokes are pure text colour, nothing blended.
      EXPECT_TRUE(cr == kRed || cr == RGB(0, 0, 0)) << x << "," << y;
      nBlack += cr == RGB(0, 0, 0) ? 1 : 0;
    }
  }
  EXPECT_GT(nBlack, 30);
  // 年 has a long horizontal stroke across most of the cell.
  const RECT ink = InkBox(c, 24, 22, kRed);
  EXPECT_GE(ink.right - ink.left, 13);
  EXPECT_GE(ink.bottom - ink.top, 13);
}

TEST(Text, CellsAreHalfWidthForBytesAndFullWidthForChineseCharacters) {
  Canvas c(60, 20);
  for (int h : {12, 16}) {
    SongFont font(c.dc(), h);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), "2024", 4, &size));
    // Four digits at half the height each: 24 pixels at height 12, 32 at height 16.
    EXPECT_EQ(size.cx, 4 * (h / 2));
    EXPECT_EQ(size.cy, h);
    ASSERT_TRUE(GetTextExtentPoint32A(c.dc(), Gbk(u8"年5月").c_str(), 5, &size));
    // The five bytes are a double-byte character, a digit and another double-byte character. At
    // height 16 that is 16 + 8 + 16 = 40.
    EXPECT_EQ(size.cx, 2 * h + h / 2);
  }
}

TEST(Text, DigitsAdvanceEightPixelsAtSixteen) {
  Canvas one(30, 16);
  Canvas two(30, 16);
  SongFont f1(one.dc(), 16);
  SongFont f2(two.dc(), 16);
  TextOutA(one.dc(), 0, 0, "1", 1);
  TextOutA(two.dc(), 0, 0, "11", 2);
  int nInk = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The second digit's cell must repeat the first one's pixels, moved by exactly 8.
      EXPECT_EQ(two.At(x + 8, y), one.At(x, y)) << x << "," << y;
      nInk += one.At(x, y) == RGB(0, 0, 0) ? 1 : 0;
    }
  }
  EXPECT_GT(nInk, 5);
}

TEST(Text, OpaqueModeBoxesEachCellInTheBackgroundColourTransparentDoesNot) {
  Canvas c(40, 20, kRed);
  SongFont font(c.dc(), 16);
  EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);
  SetBkColor(c.dc(), kGreen);
  TextOutA(c.dc(), 2, 1, Gbk(u8"a年").c_str(), 3);  // 8 + 16 pixels wide
  const RECT box = InkBox(c, 40, 20, kRed);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 1);
  EXPECT_EQ(box.right, 26);
  EXPECT_EQ(box.bottom, 17);
  // Of the 800 pixels, the 24 x 16 cells cover 384, background or stroke, so 416 must still be
  // red.
  EXPECT_EQ(CountColour(c, 40, 20, kRed), 40 * 20 - 24 * 16);

  Canvas t(40, 20, kRed);
  SongFont font2(t.dc(), 16);
  SetBkMode(t.dc(), TRANSPARENT);
  SetBkColor(t.dc(), kGreen);
  TextOutA(t.dc(), 2, 1, Gbk(u8"a年").c_str(), 3);
  EXPECT_EQ(CountColour(t, 40, 20, kGreen), 0);
  EXPECT_GT(CountColour(t, 40, 20, RGB(0, 0, 0)), 30);
  // The strokes are the same in both modes.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Compares only where black is, as the pixels around the strokes differ between the modes.
      EXPECT_EQ(c.At(x, y) == RGB(0, 0, 0), t.At(x, y) == RGB(0, 0, 0)) << x << "," << y;
    }
  }
}

TEST(Text, CharactersWithoutAnUMingBitmapComeFromWenQuanYi) {
  // 丂 (GBK 81 40) has only an outline in UMing; WenQuanYi's 16-pixel file
  // has a bitmap. The drawn strokes must be exactly that bitmap.
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(lib, "/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf", 0, &face), 0);
  // Picks the first bitmap size in the file, since a bitmap font has fixed sizes instead of a
  // scale.
  ASSERT_EQ(FT_Select_Size(face, 0), 0);
  ASSERT_EQ(FT_Load_Char(face, 0x4E02, FT_LOAD_DEFAULT), 0);
  // Refers to memory owned by the face, so the face may only be released after the last
  // comparison, and no other glyph may be loaded before then.
  const FT_Bitmap& bm = face->glyph->bitmap;
  ASSERT_GT(bm.rows, 0u);

  Canvas c(20, 20);
  SongFont font(c.dc(), 16);
  TEXTMETRICA tm{};
  GetTextMetricsA(c.dc(), &tm);
  TextOutA(c.dc(), 2, 2, Gbk(u8"丂").c_str(), 2);  // U+4E02
  const int x0 = 2 + face->glyph->bitmap_left;
  // FreeType measures bitmap_top upwards from the baseline, while canvas rows count down. The
  // baseline lies tmAscent below the top of the cell.
  const int y0 = 2 + tm.tmAscent - face->glyph->bitmap_top;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      bool bInk = false;
      const int gx = x - x0;
      const int gy = y - y0;
      if (gx >= 0 && gy >= 0 && gx < static_cast<int>(bm.width) && gy < static_cast<int>(bm.rows)) {
        // One bit per pixel with the leftmost in the highest bit: gx = 10 is in byte 1, shifted
        // right by 5. Rows are pitch bytes apart, which can be more than the width needs.
        bInk = (bm.buffer[gy * bm.pitch + gx / 8] >> (7 - gx % 8)) & 1;
      }
      EXPECT_EQ(c.At(x, y), bInk ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// 顔 (GBK EE 86) is not in AR PL UMing: it comes from another installed
// CJK face at the same size, inside its cell, at small sizes and large; a
// compatibility ideograph (GBK FE 42) that no outline face here has is
// marked missing at outline sizes, the characters UMing has are not.
TEST(Text, CharactersUMingLacksComeFromAnotherFace) {
  for (int nHeight : {16, 40}) {
    Canvas c(3 * nHeight, nHeight + 4, kRed);
    SongFont font(c.dc(), -nHeight);
    SetBkMode(c.dc(), TRANSPARENT);
    TextOutA(c.dc(), 2, 2, Gbk(u8"年顔").c_str(), 4);
    const RECT ink = InkBox(c, 3 * nHeight, nHeight + 4, kRed);
    // The first cell ends at 2 + nHeight, so ink past the middle of the second cell shows that the
    // second character was drawn. At 16 the limit is 26, and the cells end at 34.
    EXPECT_GT(ink.right, 2 + nHeight + nHeight / 2) << nHeight;
    EXPECT_LE(ink.right, 2 + 2 * nHeight + 1) << nHeight;
    WORD indices[4] = {};
    // Seven bytes make four characters (2 + 2 + 1 + 2), and the result counts characters.
    ASSERT_EQ(GetGlyphIndicesA(c.dc(), Gbk(u8"年顔a﨎").c_str(), 7, indices, GGI_MARK_NONEXISTING_GLYPHS), 4u);
    EXPECT_NE(indices[0], 0xFFFF);
    EXPECT_NE(indices[1], 0xFFFF);
    EXPECT_NE(indices[2], 0xFFFF);
    // The last character is only checked at the outline size.
    if (nHeight == 40) {
      EXPECT_EQ(indices[3], 0xFFFF);
    }
  }
}

TEST(Text, TwelvePixelCharactersFitTheirTwelvePixelCells) {
  Canvas c(30, 16, kRed);
  SongFont font(c.dc(), 12);
  SetBkMode(c.dc(), TRANSPARENT);
  TextOutA(c.dc(), 1, 2, Gbk(u8"年9").c_str(), 3);
  const RECT ink = InkBox(c, 30, 16, kRed);
  EXPECT_GE(ink.left, 1);
  EXPECT_GE(ink.top, 2);
  // A full cell of 12 and a half cell of 6, starting at 1.
  EXPECT_LE(ink.right, 1 + 12 + 6);
  EXPECT_LE(ink.bottom, 2 + 12);
  EXPECT_GT(ink.right, 13) << "the digit is drawn after the character";
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 12);
  EXPECT_EQ(tm.tmAveCharWidth, 6);
  EXPECT_EQ(tm.tmMaxCharWidth, 12);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 12);
}

TEST(Text, LargeSizesAreAntialiasedFromOutlines) {
  Canvas c(80, 40);
  SongFont font(c.dc(), -32);
  TEXTMETRICA tm{};
  GetTextMetricsA(c.dc(), &tm);
  EXPECT_EQ(tm.tmHeight, 32);
  TextOutA(c.dc(), 0, 0, kNian, 2);
  int nGrey = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 80; ++x) {
      const COLORREF cr = c.At(x, y);
      // Pixels that are neither text nor background colour are blended edges, which a bitmap glyph
      // would not have.
      if (cr != RGB(0, 0, 0) && cr != RGB(255, 255, 255)) ++nGrey;
      // Nothing may spill out of the 32 x 32 cell.
      if (x >= 32 || y >= 32) {
        EXPECT_EQ(cr, RGB(255, 255, 255)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(nGrey, 20);
}

TEST(Text, ClippedAndOffsetText) {
  Canvas c(40, 20, kRed);
  SongFont font(c.dc(), 16);
  SetBkColor(c.dc(), kGreen);
  IntersectClipRect(c.dc(), 0, 0, 10, 20);
  SetWindowOrgEx(c.dc(), -4, 0, nullptr);  // logical 0 is device 4
  TextOutA(c.dc(), 0, 0, kNian, 2);
  // The cell would cover device columns 4 to 20, but the clip cuts it at 10. The opaque background
  // is clipped along with the strokes.
  const RECT box = InkBox(c, 40, 20, kRed);
  EXPECT_EQ(box.left, 4);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(box.bottom, 16);
}

TEST(Text, ExtTextOutOpaqueFillsItsRectangleInAnyMode) {
  Canvas c(10, 6);
  SetBkMode(c.dc(), TRANSPARENT);
  SetBkColor(c.dc(), kGreen);
  RECT rc{7, 5, 2, 1};  // given in reverse: ordered first
  // Null text is accepted because the count is 0, and the rectangle is still filled. Ordered, it
  // is (2, 1) to (7, 5): five columns by four rows.
  ExtTextOutA(c.dc(), 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
  EXPECT_EQ(c.Art({{kGreen, 'g'}}), Rows({"..........", "..ggggg...", "..ggggg...", "..ggggg...", "..ggggg...",
                                           ".........."}));
}

TEST(DrawText, CentresASingleLineBothWays) {
  Canvas c(40, 30, kRed);
  SongFont font(c.dc(), 16);
  SetBkColor(c.dc(), kGreen);
  RECT rc{0, 0, 40, 30};
  // The result is the distance from the top of the rectangle to the bottom of the text: (30 - 16)
  // / 2 = 7 above it, plus the height of 16. Across, (40 - 16) / 2 = 12.
  EXPECT_EQ(DrawTextA(c.dc(), kNian, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 7 + 16);
  const RECT box = InkBox(c, 40, 30, kRed);
  EXPECT_EQ(box.left, 12);
  EXPECT_EQ(box.top, 7);
  EXPECT_EQ(box.right, 28);
  EXPECT_EQ(box.bottom, 23);
}

TEST(DrawText, RightAlignsAndClipsToTheRectangle) {
  Canvas c(40, 20, kRed);
  SongFont font(c.dc(), 16);
  SetBkColor(c.dc(), kGreen);
  RECT rc{0, 0, 30, 10};
  DrawTextA(c.dc(), "ab", 2, &rc, DT_RIGHT | DT_SINGLELINE);
  const RECT box = InkBox(c, 40, 20, kRed);
  // Two half cells take 16 pixels, so the text starts at 30 - 16 = 14.
  EXPECT_EQ(box.left, 14);
  EXPECT_EQ(box.right, 30);
  EXPECT_EQ(box.bottom, 10) << "cut at the rectangle";
}

TEST(DrawText, CalcRectMeasuresLinesPrefixesAndWrapping) {
  Canvas c(10, 10);
  SongFont font(c.dc(), 16);
  const std::string strFourYears = Gbk(u8"年年年年");
  // Expected sizes at height 16, where a half cell is 8 pixels. The two-line text is as wide as
  // "cde", 24. A single line drops the line break and measures five characters, 40. In the last
  // case the blank after "cd" may hang over the 40 pixels, so the first line is "ab cd" and "ef"
  // goes to the second.
  const struct {
    const char* pszText;
    UINT uFormat;
    LONG nWidth;
    LONG nHeight;
  } cases[] = {
      {"ab\r\ncde", DT_LEFT, 24, 32},
      {"ab\ncde", DT_SINGLELINE, 40, 16},
      {"&x", 0, 8, 16},
      {"&&x", 0, 16, 16},
      {"&x", DT_NOPREFIX, 16, 16},
      {strFourYears.c_str(), DT_WORDBREAK, 32, 32},  // in 40 pixels
      {"ab cd ef", DT_WORDBREAK, 40, 32},
  };
  for (const auto& tc : cases) {
    // The width of 40 is the wrapping limit. Right and bottom are then overwritten with the
    // measured size, so the rectangle is set up afresh for each case.
    RECT rc{5, 5, 45, 100};
    const int nHeight = DrawTextA(c.dc(), tc.pszText, -1, &rc, tc.uFormat | DT_CALCRECT);
    EXPECT_EQ(nHeight, tc.nHeight) << tc.pszText;
    EXPECT_EQ(rc.right - rc.left, tc.nWidth) << tc.pszText;
    EXPECT_EQ(rc.bottom - rc.top, tc.nHeight) << tc.pszText;
    EXPECT_EQ(rc.left, 5);
  }
  EXPECT_EQ(c.Art(), Rows({"..........", "..........", "..........", "..........", "..........", "..........",
                           "..........", "..........", "..........", ".........."}))
      << "measuring draws nothing";
}

TEST(Text, FontHeightSignAndFaceName) {
  Canvas c(4, 4);
  HFONT hPositive = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, kSong);
  HFONT hNegative = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, kSong);
  TEXTMETRICA a{};
  TEXTMETRICA b{};
  HGDIOBJ hOld = SelectObject(c.dc(), hPositive);
  GetTextMetricsA(c.dc(), &a);
  char szFace[LF_FACESIZE] = {};
  // The returned length leaves out the terminator: two double-byte characters are 4 bytes.
  EXPECT_EQ(GetTextFaceA(c.dc(), LF_FACESIZE, szFace), 4);
  EXPECT_STREQ(szFace, kSong);
  SelectObject(c.dc(), hNegative);
  GetTextMetricsA(c.dc(), &b);
  // Neither font may still be selected when both are deleted below.
  SelectObject(c.dc(), hOld);
  EXPECT_EQ(a.tmHeight, b.tmHeight);
  EXPECT_EQ(a.tmAscent, b.tmAscent);
  LOGFONTA lf{};
  ASSERT_EQ(GetObjectA(hNegative, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_TRUE(DeleteObject(hPositive));
  EXPECT_TRUE(DeleteObject(hNegative));
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "x", 1));
  // A negative count is an error for TextOutA, whereas DrawTextA takes -1 as "up to the
  // terminator".
  EXPECT_FALSE(TextOutA(c.dc(), 0, 0, "x", -1));
}

}  // namespace

namespace {

// Narrow letters sit in the middle of their half-width cells, so that a word
// reads evenly; bold widens every stroke by one pixel to the right.
TEST(Text, TwelvePixelLatinWordIsEvenlySpacedPlainAndBold) {
  struct Case {
    int m_nWeight;
    const char* m_pszArt;
  };
  // Four cells of 6 pixels start at column 1, so the letters sit in columns 1, 7, 13 and 19
  // onwards.
  const Case cases[] = {
      {FW_NORMAL,
       "..........................\n"
       "..........................\n"
       "...##....#....##....##....\n"
       "..#..#.........#.....#....\n"
       "..#.....##.....#.....#....\n"
       ".####....#.....#.....#....\n"
       "..#......#.....#.....#....\n"
       "..#......#.....#.....#....\n"
       "..#......#.....#.....#....\n"
       "..#......#.....#.....#....\n"
       "..#......#.....#.....#....\n"
       ".###....###...###...###...\n"
       "..........................\n"
       "..........................\n"},
      {FW_BOLD,
       "..........................\n"
       "..........................\n"
       "...###...##...###...###...\n"
       "..##.##........##....##...\n"
       "..##....###....##....##...\n"
       ".#####...##....##....##...\n"
       "..##.....##....##....##...\n"
       "..##.....##....##....##...\n"
       "..##.....##....##....##...\n"
       "..##.....##....##....##...\n"
       "..##.....##....##....##...\n"
       ".####...####..####..####..\n"
       "..........................\n"
       "..........................\n"},
  };
  for (const Case& k : cases) {
    Canvas c(26, 14);
    SongFont font(c.dc(), 12, k.m_nWeight);
    ASSERT_TRUE(TextOutA(c.dc(), 1, 1, "fill", 4));
    // The drawn art goes into the message, so a failure can be compared by eye with the expected
    // picture.
    EXPECT_EQ(c.Art(), k.m_pszArt) << "weight " << k.m_nWeight << "\n" << c.Art();
  }
}

}  // namespace
