// Fonts and text output: TextOutA, ExtTextOutA, DrawTextA and the text
// measures. Text is GBK; every font draws with the Song glyphs of the font
// engine, in SimSun's cells, with (x, y) the top left of the first cell.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/font_engine.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

using namespace gdi;

namespace {

// The pixel height of a font: SimSun has no internal leading, so the cell
// height and the character height are the same, whatever the sign.
FontInstance* InstanceOf(FontObject* pFont) {
  // Looked up at first use and then kept in the font object. Later calls skip the block, so a
  // change to m_lf after that would have no effect on the glyphs or cells.
  if (pFont->m_pInstance == nullptr) {
    LONG h = pFont->m_lf.lfHeight;
    if (h < 0) h = -h;
    // A height of 0 asks for the default size, which is 12 here.
    if (h == 0) h = 12;
    pFont->m_pInstance = GetFontInstance(h, pFont->m_lf.lfWeight >= FW_SEMIBOLD, pFont->m_lf.lfItalic != 0);
  }
  return static_cast<FontInstance*>(pFont->m_pInstance);
}

// Rectangles that do not meet give an inside-out result, so callers must treat left >= right or
// top >= bottom as empty.
RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool IsEmptyRect(const RECT& rc) { return rc.left >= rc.right || rc.top >= rc.bottom; }

// Mixes each of the three 8-bit channels by coverage a, from 0 (all nDst) to 255 (all nText); the
// top byte comes out as 0. Adding 127 rounds to the nearest value: text 0 on 255 with a = 128
// gives (255 * 127 + 127) / 255 = 127.
std::uint32_t Blend(std::uint32_t nText, std::uint32_t nDst, std::uint32_t a) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t t = (nText >> shift) & 0xFF;
    const std::uint32_t d = (nDst >> shift) & 0xFF;
    out |= ((t * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

// Holds borrowed pointers: the clip and the advances must outlive the DrawRun call they are passed
// to.
struct RunOptions {
  bool m_bOpaque = false;
  const RECT* m_pClip = nullptr;  // surface coordinates
  const int* m_pAdvances = nullptr;  // one per character, or null
  int m_nUnderlineChar = -1;  // a prefix-marked character to underline
};

// When pAdvances is given it must hold at least one entry per character, as it is read without a
// length.
int RunWidth(const FontInstance& font, const std::vector<GbkChar>& chars, const int* pAdvances) {
  int w = 0;
  for (size_t i = 0; i < chars.size(); ++i) w += pAdvances != nullptr ? pAdvances[i] : font.Advance(chars[i]);
  return w;
}

// Draws one line of characters with the top left of its first cell at
// surface (sx, sy). Runs and characters outside the visible area are passed
// over before any glyph is looked at.
void DrawRun(DeviceContext& dc, FontObject& fontObject, int sx, int sy, const std::vector<GbkChar>& chars,
             const RunOptions& opt) {
  FontInstance& font = *InstanceOf(&fontObject);
  const int h = font.CellHeight();
  const int nWidth = RunWidth(font, chars, opt.m_pAdvances);
  RECT rcRun{sx, sy, sx + nWidth, sy + h};
  if (opt.m_pClip != nullptr) rcRun = Intersect(rcRun, *opt.m_pClip);
  // Returning here also skips the underline and strike-out lines further down.
  if (IsEmptyRect(rcRun) || !dc.m_rgnVisible.Overlaps(rcRun)) return;
  // The background of the whole run goes down before any glyph. Blended edges then mix with the
  // new background, and a glyph reaching into the next cell is not painted over by that cell's
  // box.
  if (opt.m_bOpaque) FillSurfaceRect(dc, rcRun, PixelFromColor(dc.m_crBk));
  const std::uint32_t nText = PixelFromColor(dc.m_crText);
  Surface& surface = *dc.m_pSurface;
  const RECT& vis = dc.m_rgnVisible.Bounds();
  // A coarse limit for skipping characters. The visible region can have holes inside its bounds,
  // which ForEachVisible deals with per glyph.
  const RECT rcLimit = opt.m_pClip != nullptr ? Intersect(vis, *opt.m_pClip) : vis;
  {
    // Held through the whole loop, because the coverage of a glyph is still being read after
    // GetGlyph has returned it.
    std::lock_guard<std::mutex> lock(font.GlyphLock());
    int x = sx;
    for (size_t i = 0; i < chars.size(); ++i) {
      const int nAdvance = opt.m_pAdvances != nullptr ? opt.m_pAdvances[i] : font.Advance(chars[i]);
      const int xCell = x;
      // Moved on before the skip below, so that passed-over characters still take up their width.
      // The skip allows a quarter of the height for overhang: 4 pixels on either side at height
      // 16.
      x += nAdvance;
      // Glyphs stay near their cell: a cell wholly outside is skipped.
      if (xCell + nAdvance + h / 4 <= rcLimit.left || xCell - h / 4 >= rcLimit.right) continue;
      const Glyph* pGlyph = font.GetGlyph(chars[i].m_nCodePoint);
      // Nothing to draw, but x has already moved past the cell.
      if (pGlyph == nullptr || pGlyph->m_nWidth == 0) continue;
      const Glyph& g = *pGlyph;
      const int gx = xCell + g.m_nLeft;
      const int gy = sy + g.m_nTop;
      RECT rcGlyph{gx, gy, gx + g.m_nWidth, gy + g.m_nHeight};
      if (opt.m_pClip != nullptr) rcGlyph = Intersect(rcGlyph, *opt.m_pClip);
      ForEachVisible(dc, rcGlyph, [&](const RECT& r) {
        for (LONG y = r.top; y < r.bottom; ++y) {
          // Shifted back by gx so that it can be indexed with the surface column. With gx = 10, a
          // width of 8 and the third row, pCov[10] is element 2 * 8 + 10 - 10 = 16, the start of
          // that row. This relies on r lying within rcGlyph.
          const std::uint8_t* pCov = g.m_aCoverage.data() + static_cast<size_t>(y - gy) * g.m_nWidth - gx;
          std::uint32_t* pOut = surface.Row(y);
          for (LONG px = r.left; px < r.right; ++px) {
            const std::uint32_t a = pCov[px];
            // Full coverage writes the text colour as it is and zero leaves the pixel alone, so
            // only the edges pay for a blend.
            if (a == 255) {
              pOut[px] = nText;
            } else if (a != 0) {
              pOut[px] = Blend(nText, pOut[px], a);
            }
          }
        }
      });
    }
  }
  // Underline and strike-out lines in the text colour.
  const int nLineY = sy + std::min(font.Ascent() + 1, h - 1);
  // The thickness grows with the font: 1 pixel up to height 31, 2 from 32. Underlines start one
  // row below the ascent, or at the last row of the cell if that comes first.
  auto drawLine = [&](int x0, int x1, int y) {
    RECT rc{x0, y, x1, y + std::max(1, h / 16)};
    if (opt.m_pClip != nullptr) rc = Intersect(rc, *opt.m_pClip);
    FillSurfaceRect(dc, rc, nText);
  };
  if (fontObject.m_lf.lfUnderline) drawLine(sx, sx + nWidth, nLineY);
  // Two thirds of the ascent down from the top, rounded: an ascent of 14 puts the line at 14 - 4 =
  // 10.
  if (fontObject.m_lf.lfStrikeOut) drawLine(sx, sx + nWidth, sy + font.Ascent() - font.Ascent() / 3);
  // The index can lie past the end, as DrawTextA may have cut characters off for an ellipsis or
  // trimmed blanks after the index was set.
  if (opt.m_nUnderlineChar >= 0 && opt.m_nUnderlineChar < static_cast<int>(chars.size())) {
    int x0 = sx;
    // Uses the font's own advances and not m_pAdvances: DrawTextA, which sets the underline index,
    // passes no advances.
    for (int i = 0; i < opt.m_nUnderlineChar; ++i) x0 += font.Advance(chars[static_cast<size_t>(i)]);
    drawLine(x0, x0 + font.Advance(chars[static_cast<size_t>(opt.m_nUnderlineChar)]), nLineY);
  }
}

// Checks what the text calls share. Null text is accepted with a count of 0, and a false result
// can still leave pDC set.
bool PrepareText(HDC hdc, LPCSTR pszText, int nCount, DeviceContext*& pDC) {
  pDC = LookupDC(hdc);
  return pDC != nullptr && nCount >= 0 && (pszText != nullptr || nCount == 0);
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* pLogFont) {
  if (pLogFont == nullptr) return nullptr;
  auto p = std::make_unique<FontObject>();
  p->m_lf = *pLogFont;
  // The caller's structure may lack a terminator, and GetTextFaceA runs strlen over this copy.
  p->m_lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  // Ownership moves into Register; the caller keeps only the handle.
  return reinterpret_cast<HFONT>(Register(std::move(p)));
}

HFONT CreateFontA(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD nCharSet, DWORD nOutPrecision, DWORD nClipPrecision,
                  DWORD nQuality, DWORD nPitchAndFamily, LPCSTR pszFaceName) {
  LOGFONTA lf{};
  lf.lfHeight = nHeight;
  lf.lfWidth = nWidth;
  lf.lfEscapement = nEscapement;
  lf.lfOrientation = nOrientation;
  lf.lfWeight = nWeight;
  // Compared with 0 before the cast, as a plain cast to BYTE would turn a flag such as 0x100 into
  // 0.
  lf.lfItalic = static_cast<BYTE>(bItalic != 0);
  lf.lfUnderline = static_cast<BYTE>(bUnderline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(nCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(nOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(nClipPrecision);
  lf.lfQuality = static_cast<BYTE>(nQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(nPitchAndFamily);
  // Copies at most LF_FACESIZE - 1 bytes into a zeroed structure, so a longer name is cut and
  // still terminated. A null name leaves the field empty.
  if (pszFaceName != nullptr) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR pszText, int nCount) {
  DeviceContext* pDC = nullptr;
  if (!PrepareText(hdc, pszText, nCount, pDC)) return FALSE;
  // Having nothing to draw, or no surface to draw on, counts as success; only bad arguments fail.
  if (nCount == 0 || pDC->m_pSurface == nullptr) return TRUE;
  std::vector<GbkChar> chars;
  DecodeGbk(pszText, nCount, chars);
  RunOptions opt;
  opt.m_bOpaque = pDC->m_nBkMode == OPAQUE;
  // The start point is converted to the surface once; from there DrawRun counts in pixels.
  DrawRun(*pDC, *pDC->m_pFont, pDC->SurfaceX(x), pDC->SurfaceY(y), chars, opt);
  return TRUE;
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT uOptions, const RECT* pRect, LPCSTR pszText, UINT nCount,
                 const INT* pDx) {
  DeviceContext* pDC = nullptr;
  // A count above INT_MAX turns negative in the cast and is refused by PrepareText.
  if (!PrepareText(hdc, pszText, static_cast<int>(nCount), pDC)) return FALSE;
  if (pDC->m_pSurface == nullptr) return TRUE;
  RECT rcClip{};
  const bool bHasRect = pRect != nullptr && (uOptions & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
  if (bHasRect) rcClip = NormalizedRect(pDC->SurfaceRect(*pRect));
  // Filled whatever the background mode, and before the check for an empty count, so a call
  // without text can be used to fill a rectangle.
  if (bHasRect && (uOptions & ETO_OPAQUE) != 0) FillSurfaceRect(*pDC, rcClip, PixelFromColor(pDC->m_crBk));
  if (nCount == 0) return TRUE;
  std::vector<GbkChar> chars;
  DecodeGbk(pszText, static_cast<int>(nCount), chars);
  // pDx holds one advance per byte; a double-byte character takes both.
  std::vector<int> advances;
  RunOptions opt;
  if (pDx != nullptr) {
    size_t nByte = 0;
    for (const GbkChar& ch : chars) {
      int a = 0;
      // nByte runs on over the bytes while the outer loop goes by character. For a single-byte and
      // then a double-byte character, {8, 9, 9} becomes the advances 8 and 18. pDx must therefore
      // hold nCount entries.
      for (int k = 0; k < ch.m_nBytes; ++k) a += pDx[nByte++];
      advances.push_back(a);
    }
    // Taken only after the last push_back, since growing the vector can move its storage.
    opt.m_pAdvances = advances.data();
  }
  opt.m_bOpaque = pDC->m_nBkMode == OPAQUE;
  if (bHasRect && (uOptions & ETO_CLIPPED) != 0) opt.m_pClip = &rcClip;
  DrawRun(*pDC, *pDC->m_pFont, pDC->SurfaceX(x), pDC->SurfaceY(y), chars, opt);
  return TRUE;
}

// Measures with the font's own advances and needs no surface. The height is one cell even when the
// text is empty.
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR pszText, int nCount, SIZE* pSize) {
  DeviceContext* pDC = nullptr;
  if (!PrepareText(hdc, pszText, nCount, pDC) || pSize == nullptr) return FALSE;
  FontInstance& font = *InstanceOf(pDC->m_pFont);
  std::vector<GbkChar> chars;
  DecodeGbk(pszText, nCount, chars);
  *pSize = SIZE{RunWidth(font, chars, nullptr), font.CellHeight()};
  return TRUE;
}

// Writes one entry per character, not per byte, and returns that number. A buffer of nCount
// entries is enough, as a character takes at least one byte.
DWORD GetGlyphIndicesA(HDC hdc, LPCSTR pszText, int nCount, WORD* pIndices, DWORD fl) {
  DeviceContext* pDC = nullptr;
  if (!PrepareText(hdc, pszText, nCount, pDC) || pIndices == nullptr) return GDI_ERROR;
  FontInstance& font = *InstanceOf(pDC->m_pFont);
  std::vector<GbkChar> chars;
  DecodeGbk(pszText, nCount, chars);
  for (size_t i = 0; i < chars.size(); ++i) {
    // The code point stands in for the face's own glyph number, which
    // differs from face to face here.
    const bool bMissing = (fl & GGI_MARK_NONEXISTING_GLYPHS) != 0 && !font.HasGlyph(chars[i].m_nCodePoint);
    // Capped at 0xFFFE so that 0xFFFF can only mean a missing glyph. A code point too large for 16
    // bits, such as 0x20000, is reported as 0xFFFE.
    pIndices[i] = bMissing ? WORD(0xFFFF) : static_cast<WORD>(std::min<std::uint32_t>(chars[i].m_nCodePoint, 0xFFFE));
  }
  return static_cast<DWORD>(chars.size());
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* pMetrics) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pMetrics == nullptr) return FALSE;
  FontInstance& font = *InstanceOf(pDC->m_pFont);
  const LOGFONTA& lf = pDC->m_pFont->m_lf;
  const int h = font.CellHeight();
  TEXTMETRICA tm{};
  tm.tmHeight = h;
  tm.tmAscent = font.Ascent();
  // The rest of the cell, so ascent and descent add up to tmHeight.
  tm.tmDescent = h - font.Ascent();
  // Half-width and full-width cells: 6 and 12 at height 12.
  tm.tmAveCharWidth = h / 2;
  tm.tmMaxCharWidth = h;
  // A weight of 0 means "no preference" and is reported as normal.
  tm.tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  tm.tmItalic = lf.lfItalic;
  tm.tmUnderlined = lf.lfUnderline;
  tm.tmStruckOut = lf.lfStrikeOut;
  tm.tmPitchAndFamily = FF_MODERN;
  tm.tmCharSet = GB2312_CHARSET;
  *pMetrics = tm;
  return TRUE;
}

int GetTextFaceA(HDC hdc, int nCount, LPSTR pszFaceName) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return 0;
  const char* pszFace = pDC->m_pFont->m_lf.lfFaceName;
  const int nLength = static_cast<int>(std::strlen(pszFace));
  // The size to allocate, terminator included. The copying path below returns the length without
  // it, so a name of 4 bytes gives 5 here and 4 there.
  if (pszFaceName == nullptr) return nLength + 1;
  if (nCount <= 0) return 0;
  // One byte of the buffer is kept for the terminator; a longer name is cut to fit.
  const int n = std::min(nLength, nCount - 1);
  std::memcpy(pszFaceName, pszFace, static_cast<size_t>(n));
  pszFaceName[n] = '\0';
  return n;
}

// ---- DrawTextA ---------------------------------------------------------------

namespace {

// One line of laid-out text. m_nUnderline is an index into m_chars, or -1 for none. m_nWidth stays
// 0 until DrawTextA measures the line, after any wrapping.
struct TextLine {
  std::vector<GbkChar> m_chars;
  int m_nUnderline = -1;
  int m_nWidth = 0;
};

// Splits text into lines at CR, LF and CR LF (unless single-line), expands
// tabs and takes out '&' prefixes.
std::vector<TextLine> SplitLines(LPCSTR pszText, int nCount, UINT uFormat, const FontInstance& font) {
  std::vector<GbkChar> all;
  DecodeGbk(pszText, nCount, all);
  // Starts with one line, so lines.back() is valid from the first character and empty text still
  // counts as one line high.
  std::vector<TextLine> lines(1);
  const bool bSingle = (uFormat & DT_SINGLELINE) != 0;
  const bool bPrefix = (uFormat & DT_NOPREFIX) == 0;
  for (size_t i = 0; i < all.size(); ++i) {
    const std::uint32_t c = all[i].m_nCodePoint;
    if (c == '\r' || c == '\n') {
      // CR LF is one break, so the LF is stepped over here.
      if (c == '\r' && i + 1 < all.size() && all[i + 1].m_nCodePoint == '\n') ++i;
      // In single-line mode the break characters are dropped, not replaced: "ab\ncde" becomes
      // "abcde". Otherwise a break at the very end adds an empty line, which counts towards the
      // height.
      if (!bSingle) lines.emplace_back();
      continue;
    }
    TextLine& line = lines.back();
    if (c == '&' && bPrefix) {
      // "&&" gives one '&' on the line and no underline.
      if (i + 1 < all.size() && all[i + 1].m_nCodePoint == '&') {
        line.m_chars.push_back(all[++i]);
      } else if (i + 1 < all.size()) {
        // The next character pushed will have this index: 0 for "&x". Only the first prefix on a
        // line is kept. A lone '&' at the very end is dropped.
        if (line.m_nUnderline < 0) line.m_nUnderline = static_cast<int>(line.m_chars.size());
      }
      continue;
    }
    if (c == '\t' && (uFormat & DT_EXPANDTABS) != 0) {
      // Tab stops are eight half cells apart, 64 pixels at height 16. After "ab" (16 pixels) that
      // makes (64 - 16) / 8 = 6 blanks, and on a stop a full 8. Measuring from the start of the
      // line means tabs are expanded before wrapping.
      const int nTab = 8 * (font.CellHeight() / 2);
      int w = 0;
      for (const GbkChar& ch : line.m_chars) w += font.Advance(ch);
      const int nBlanks = nTab > 0 ? (nTab - w % nTab) / std::max(1, font.CellHeight() / 2) : 1;
      for (int k = 0; k < std::max(nBlanks, 1); ++k) line.m_chars.push_back(GbkChar{' ', 1});
      continue;
    }
    line.m_chars.push_back(all[i]);
  }
  return lines;
}

// Breaks a line to the width: after blanks and around double-byte
// characters; a word wider than the line stays whole.
void WrapLine(const TextLine& line, int nMaxWidth, const FontInstance& font, std::vector<TextLine>& out) {
  const std::vector<GbkChar>& chars = line.m_chars;
  const size_t n = chars.size();
  size_t nStart = 0;
  // Each round takes one output line off the front. nTake is at least 1, so the loop ends.
  while (nStart < n) {
    int w = 0;
    size_t nLastBreak = 0;  // characters to take at the last break chance
    size_t i = nStart;
    for (; i < n; ++i) {
      const GbkChar& ch = chars[i];
      const int nAdvance = font.Advance(ch);
      // A blank never forces a break. It may hang over the edge, as blanks at the end of a line
      // are trimmed below.
      if (ch.m_nCodePoint == ' ') {
        w += nAdvance;
        nLastBreak = i + 1 - nStart;
        continue;
      }
      // Allows a break in front of this character if it or the one before is double-byte. This
      // comes before the width test, so a character that does not fit can itself start the next
      // line.
      if (i > nStart && (ch.m_nBytes == 2 || chars[i - 1].m_nBytes == 2)) nLastBreak = i - nStart;
      // The first character is taken even if it is too wide; otherwise a narrow rectangle would
      // never use up the text.
      if (w + nAdvance > nMaxWidth && i > nStart) break;
      w += nAdvance;
    }
    size_t nTake = n - nStart;
    if (i < n) {
      // With 8-pixel cells and a width of 40, "ab cd ef" stops at 'e' with nLastBreak = 6. "ab cd
      // " is taken and its last blank trimmed.
      if (nLastBreak > 0) {
        nTake = nLastBreak;
      } else {
        // No break chance: the word runs on to its end.
        size_t j = i;
        while (j < n && chars[j].m_nCodePoint != ' ' && chars[j].m_nBytes == 1 && chars[j - 1].m_nBytes == 1) ++j;
        nTake = j - nStart;
      }
    }
    TextLine part;
    part.m_chars.assign(chars.begin() + static_cast<std::ptrdiff_t>(nStart),
                        chars.begin() + static_cast<std::ptrdiff_t>(nStart + nTake));
    // The index counts from the start of the unwrapped line, so it is rebased: 7 in a part
    // starting at 6 becomes 1. Parts without the marked character keep -1.
    if (line.m_nUnderline >= static_cast<int>(nStart) && line.m_nUnderline < static_cast<int>(nStart + nTake)) {
      part.m_nUnderline = line.m_nUnderline - static_cast<int>(nStart);
    }
    while (!part.m_chars.empty() && part.m_chars.back().m_nCodePoint == ' ') part.m_chars.pop_back();
    out.push_back(std::move(part));
    // Moves on by the number taken, not by the trimmed length. Blanks at the break are then
    // skipped, so that no wrapped line starts with them.
    nStart += nTake;
    while (nStart < n && chars[nStart].m_nCodePoint == ' ') ++nStart;
  }
  // An empty input line never enters the loop, but must still take up a line of height.
  if (n == 0) out.push_back(TextLine{});
}

}  // namespace

int DrawTextA(HDC hdc, LPCSTR pszText, int nCount, RECT* pRect, UINT uFormat) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pRect == nullptr || pszText == nullptr) return 0;
  // A negative count means that the text is null-terminated.
  if (nCount < 0) nCount = static_cast<int>(std::strlen(pszText));
  FontInstance& font = *InstanceOf(pDC->m_pFont);
  const int h = font.CellHeight();
  std::vector<TextLine> lines = SplitLines(pszText, nCount, uFormat, font);
  const int nRectWidth = pRect->right - pRect->left;
  // DT_SINGLELINE wins over DT_WORDBREAK when both are given.
  if ((uFormat & DT_WORDBREAK) != 0 && (uFormat & DT_SINGLELINE) == 0) {
    std::vector<TextLine> wrapped;
    for (const TextLine& line : lines) WrapLine(line, nRectWidth, font, wrapped);
    lines = std::move(wrapped);
  }
  int nMaxWidth = 0;
  for (TextLine& line : lines) {
    line.m_nWidth = RunWidth(font, line.m_chars, nullptr);
    if ((uFormat & DT_END_ELLIPSIS) != 0 && line.m_nWidth > nRectWidth) {
      const int nDots = 3 * (h / 2);
      // Drops characters from the end until the dots fit. At height 16 in 40 pixels, "abcdefg"
      // (56) loses five characters: 16 + 24 = 40, drawn as "ab...". If none are left the dots are
      // added anyway and can be wider than the rectangle.
      while (!line.m_chars.empty() && line.m_nWidth + nDots > nRectWidth) {
        line.m_nWidth -= font.Advance(line.m_chars.back());
        line.m_chars.pop_back();
      }
      for (int k = 0; k < 3; ++k) line.m_chars.push_back(GbkChar{'.', 1});
      line.m_nWidth += nDots;
    }
    nMaxWidth = std::max(nMaxWidth, line.m_nWidth);
  }
  const int nTextHeight = static_cast<int>(lines.size()) * h;
  // Comes after wrapping and the ellipsis, so the size reported is that of the lines as they would
  // be drawn. The top left corner is kept and nothing is drawn.
  if ((uFormat & DT_CALCRECT) != 0) {
    pRect->right = pRect->left + nMaxWidth;
    pRect->bottom = pRect->top + nTextHeight;
    return nTextHeight;
  }
  int y = pRect->top;
  // Vertical alignment applies to a single line only; several lines start at the top.
  if ((uFormat & DT_SINGLELINE) != 0) {
    if ((uFormat & DT_VCENTER) != 0) {
      y = pRect->top + (pRect->bottom - pRect->top - h) / 2;
    } else if ((uFormat & DT_BOTTOM) != 0) {
      y = pRect->bottom - h;
    }
  }
  // An aligned line returns the distance from the top of the rectangle to the bottom of the text.
  // In a rectangle 30 high with a height of 16, centring gives 7 + 16 = 23.
  const int nResult = (uFormat & DT_SINGLELINE) != 0 && (uFormat & (DT_VCENTER | DT_BOTTOM)) != 0
                          ? y - pRect->top + h
                          : nTextHeight;
  if (pDC->m_pSurface == nullptr) return nResult;
  // Declared outside the block below because opt keeps its address until the last DrawRun.
  RECT rcClip{};
  RunOptions opt;
  opt.m_bOpaque = pDC->m_nBkMode == OPAQUE;
  if ((uFormat & DT_NOCLIP) == 0) {
    rcClip = pDC->SurfaceRect(*pRect);
    opt.m_pClip = &rcClip;
  }
  for (const TextLine& line : lines) {
    int x = pRect->left;
    if ((uFormat & DT_CENTER) != 0) {
      // Negative for a line wider than the rectangle: 56 pixels in 40 start 8 to the left, so both
      // ends are cut alike unless DT_NOCLIP is set.
      x = pRect->left + (nRectWidth - line.m_nWidth) / 2;
    } else if ((uFormat & DT_RIGHT) != 0) {
      x = pRect->right - line.m_nWidth;
    }
    opt.m_nUnderlineChar = line.m_nUnderline;
    // An empty line draws nothing, but y still moves down by a line after it.
    if (!line.m_chars.empty()) DrawRun(*pDC, *pDC->m_pFont, pDC->SurfaceX(x), pDC->SurfaceY(y), line.m_chars, opt);
    y += h;
  }
  return nResult;
}
