#include "host/lyric_picture.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/png_writer.h"
#include "platform/system/gbk_codec.h"

namespace host {

namespace {

constexpr int kWriterNice = 10;

// "宋体" in GBK: the face every program asks for.
constexpr char kSongFace[] = "\xCB\xCE\xCC\xE5";

// A memory DC with a 32-bit section of its own, released with it.
class TextCanvas {
 public:
  TextCanvas() : m_hdc(CreateCompatibleDC(nullptr)) {}
  ~TextCanvas() {
    if (m_hdc != nullptr) {
      if (m_hOldBitmap != nullptr) SelectObject(m_hdc, m_hOldBitmap);
      if (m_hOldFont != nullptr) SelectObject(m_hdc, m_hOldFont);
      DeleteDC(m_hdc);
    }
    if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
    if (m_hFont != nullptr) DeleteObject(m_hFont);
  }
  TextCanvas(const TextCanvas&) = delete;
  TextCanvas& operator=(const TextCanvas&) = delete;

  bool SetFont(int nHeight) {
    if (m_hdc == nullptr) return false;
    HFONT hFont = CreateFontA(-nHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, kSongFace);
    if (hFont == nullptr) return false;
    HGDIOBJ hOld = SelectObject(m_hdc, hFont);
    if (m_hOldFont == nullptr) m_hOldFont = hOld;
    if (m_hFont != nullptr) DeleteObject(m_hFont);
    m_hFont = hFont;
    return true;
  }
  int Extent(const std::string& str, size_t nBytes) const {
    SIZE size{};
    if (nBytes == 0 || !GetTextExtentPoint32A(m_hdc, str.data(), static_cast<int>(nBytes), &size)) return 0;
    return size.cx;
  }
  // A black 32-bit section to draw white text on: each pixel's red is then
  // the glyphs' coverage.
  bool Clear(int nWidth, int nHeight) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = -nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    m_hBitmap = CreateDIBSection(m_hdc, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (m_hBitmap == nullptr || pBits == nullptr) return false;
    m_hOldBitmap = SelectObject(m_hdc, m_hBitmap);
    m_pBits = static_cast<const std::uint32_t*>(pBits);
    RECT rc{0, 0, nWidth, nHeight};
    FillRect(m_hdc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(m_hdc, TRANSPARENT);
    SetTextColor(m_hdc, RGB(255, 255, 255));
    return true;
  }
  bool Text(const std::string& str, int x, int y) {
    return str.empty() || TextOutA(m_hdc, x, y, str.data(), static_cast<int>(str.size())) != FALSE;
  }
  // Marks the characters no installed face draws.
  std::vector<bool> Missing(const std::string& str) const {
    std::vector<WORD> indices(str.size() + 1);
    const DWORD n = GetGlyphIndicesA(m_hdc, str.data(), static_cast<int>(str.size()), indices.data(),
                                     GGI_MARK_NONEXISTING_GLYPHS);
    std::vector<bool> missing;
    if (n == GDI_ERROR) return missing;
    for (DWORD i = 0; i < n; ++i) missing.push_back(indices[i] == 0xFFFF);
    return missing;
  }
  const std::uint32_t* Bits() const { return m_pBits; }

 private:
  HDC m_hdc = nullptr;
  HFONT m_hFont = nullptr;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hOldFont = nullptr;
  HGDIOBJ m_hOldBitmap = nullptr;
  const std::uint32_t* m_pBits = nullptr;
};

bool IsBlankChar(const GbkChar& ch) {
  return ch.m_nCodePoint == ' ' || ch.m_nCodePoint == '\t' || ch.m_nCodePoint == 0x3000;
}

// Area-averaged horizontal scaling of a coverage plane. The source columns
// and weights of each output column are worked out once for all rows.
void Squeeze(const std::vector<float>& in, int nInWidth, int nHeight, double dScale, int nOutWidth,
             std::vector<float>& out) {
  struct Tap {
    int nColumn;
    double dWeight;
  };
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(nOutWidth));
  const double dStep = 1.0 / dScale;
  for (int x = 0; x < nOutWidth; ++x) {
    const double a = x * dStep;
    const double b = std::min<double>((x + 1) * dStep, nInWidth);
    for (int s = static_cast<int>(a); s < nInWidth && s < b; ++s) {
      const double w = std::min<double>(s + 1, b) - std::max<double>(s, a);
      if (w > 0) taps[static_cast<size_t>(x)].push_back({s, w});
    }
  }
  out.assign(static_cast<size_t>(nOutWidth) * nHeight, 0.0f);
  for (int y = 0; y < nHeight; ++y) {
    const float* pRow = in.data() + static_cast<size_t>(y) * nInWidth;
    float* pOut = out.data() + static_cast<size_t>(y) * nOutWidth;
    for (int x = 0; x < nOutWidth; ++x) {
      double sum = 0.0;
      for (const Tap& t : taps[static_cast<size_t>(x)]) sum += t.dWeight * pRow[t.nColumn];
      pOut[x] = static_cast<float>(std::min(1.0, sum / dStep));
    }
  }

}

// The outline's coverage: the largest coverage within a disc of radius r
// (the offsets with dx * dx + dy * dy <= r * r + r). The disc is a stack of
// centred runs; the maxima over runs of each half-width are made row by row
// (a run of half-width w is one of w - 1 widened by a pixel each side), and
// each output pixel takes the largest of the runs above and below it.
void Dilate(const std::vector<float>& in, int nWidth, int nHeight, int r, std::vector<std::vector<float>>& runs,
            std::vector<float>& out) {
  std::vector<int> aHalf(static_cast<size_t>(r) + 1);
  for (int dy = 0; dy <= r; ++dy) {
    int w = 0;
    while ((w + 1) * (w + 1) + dy * dy <= r * r + r) ++w;
    aHalf[static_cast<size_t>(dy)] = w;
  }
  // runs[w]: for every pixel, the largest coverage within w columns of it.
  runs.resize(static_cast<size_t>(aHalf[0]) + 1);
  runs[0] = in;
  for (size_t w = 1; w < runs.size(); ++w) {
    const std::vector<float>& narrow = runs[w - 1];
    std::vector<float>& wide = runs[w];
    wide.resize(in.size());
    for (int y = 0; y < nHeight; ++y) {
      const float* p = narrow.data() + static_cast<size_t>(y) * nWidth;
      float* q = wide.data() + static_cast<size_t>(y) * nWidth;
      for (int x = 0; x < nWidth; ++x) {
        float m = p[x];
        if (x > 0) m = std::max(m, p[x - 1]);
        if (x + 1 < nWidth) m = std::max(m, p[x + 1]);
        q[x] = m;
      }
    }
  }
  out.assign(in.size(), 0.0f);
  for (int y = 0; y < nHeight; ++y) {
    float* pOut = out.data() + static_cast<size_t>(y) * nWidth;
    for (int dy = -r; dy <= r; ++dy) {
      const int yy = y + dy;
      if (yy < 0 || yy >= nHeight) continue;
      const float* p = runs[static_cast<size_t>(aHalf[static_cast<size_t>(std::abs(dy))])].data() +
                       static_cast<size_t>(yy) * nWidth;
      for (int x = 0; x < nWidth; ++x) pOut[x] = std::max(pOut[x], p[x]);
    }
  }

}

// lround for the values 0..255 a mix gives, without the library call: the
// sum is exact in double.
std::uint32_t RoundToByte(float v) { return static_cast<std::uint32_t>(static_cast<double>(v) + 0.5); }

std::uint32_t Mix(std::uint32_t fill, std::uint32_t outline, float f, float a) {
  auto channel = [&](int shift) {
    const float v = f * static_cast<float>((fill >> shift) & 0xFF) + (1.0f - f) * static_cast<float>((outline >> shift) & 0xFF);
    return RoundToByte(v) << shift;
  };
  const std::uint32_t nAlpha = RoundToByte(a * 255.0f);
  return nAlpha == 0 ? 0u : (nAlpha << 24) | channel(16) | channel(8) | channel(0);
}

// The pictures are palette pictures: a pixel is its look (still to sing or
// sung), its opacity in 15 steps and the fill's share of its colour (the
// rest is the outline's) in 8 steps; index 0 is transparent. Finer steps
// would not show on a video frame, and a byte a pixel compresses several
// times faster than four.
constexpr int kAlphaSteps = 15;
constexpr int kFillSteps = 8;
constexpr int kLookColours = kAlphaSteps * kFillSteps;

std::uint8_t Quantize(float c, float a, int nLook) {
  const int qa = static_cast<int>(a * kAlphaSteps + 0.5f);
  if (qa <= 0) return 0;
  const float f = std::min(1.0f, c / a);
  const int qf = static_cast<int>(f * (kFillSteps - 1) + 0.5f);
  return static_cast<std::uint8_t>(1 + nLook * kLookColours + (qa - 1) * kFillSteps + qf);
}

struct Palette {
  std::uint32_t colours[kLyricPaletteSize];
  Palette() {
    colours[0] = 0;
    for (int nLook = 0; nLook < 2; ++nLook) {
      for (int qa = 1; qa <= kAlphaSteps; ++qa) {
        for (int qf = 0; qf < kFillSteps; ++qf) {
          colours[1 + nLook * kLookColours + (qa - 1) * kFillSteps + qf] =
              Mix(nLook == 0 ? kLyricTextColor : kLyricSungColor, kLyricOutlineColor,
                  static_cast<float>(qf) / (kFillSteps - 1), static_cast<float>(qa) / kAlphaSteps);
        }
      }
    }
  }
};
static_assert(1 + 2 * kLookColours == kLyricPaletteSize);

}  // namespace

namespace {

// "…" in GBK, the mark of a line cut short.
constexpr char kEllipsis[] = "\xA1\xAD";

bool IsBreakAfter(std::uint32_t c) {
  static constexpr std::uint32_t kMarks[] = {',', '.', ';', ':', '!', '?', 0x3001, 0x3002, 0xFF0C,
                                             0xFF1B, 0xFF1A, 0xFF01, 0xFF1F, 0x2026};
  return std::find(std::begin(kMarks), std::end(kMarks), c) != std::end(kMarks);
}

// The characters of a GBK text with their byte offsets.
struct CharAt {
  GbkChar ch;
  size_t nOffset;
};
std::vector<CharAt> CharsOf(const std::string& strGbk) {
  std::vector<GbkChar> chars;
  DecodeGbk(strGbk.data(), static_cast<int>(strGbk.size()), chars);
  std::vector<CharAt> out;
  size_t nOffset = 0;
  for (const GbkChar& ch : chars) {
    out.push_back({ch, nOffset});
    nOffset += ch.m_nBytes;
  }
  return out;
}

int WipeCount(const std::string& strGbk) {
  int n = 0;
  for (const CharAt& c : CharsOf(strGbk)) n += IsBlankChar(c.ch) ? 0 : 1;
  return n;
}

std::string TrimGbk(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Measures texts at a glyph height on a canvas of its own.
class Measure {
 public:
  explicit Measure(const LyricPictureLayout& layout)
      : m_nRoom(layout.nWidth - 2 * layout.nMargin - 2 * layout.nOutline), m_dSqueeze(layout.dSqueeze) {}
  bool Fits(const std::string& strGbk, int nFont) {
    return Width(strGbk, nFont) * m_dSqueeze <= m_nRoom;
  }
  int Width(const std::string& strGbk, int nFont) {
    if (nFont != m_nFont) {
      m_canvas.SetFont(nFont);
      m_nFont = nFont;
    }
    return m_canvas.Extent(strGbk, strGbk.size());
  }
  // The largest height in [nLow, nHigh] at which every text fits; 0 if none.
  int Largest(const std::vector<std::string>& texts, int nLow, int nHigh) {
    for (int f = nHigh; f >= nLow && f > 0; --f) {
      if (std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return Fits(t, f); })) return f;
    }
    return 0;
  }
  // The longest start of the text that fits with "…" after it.
  std::string Cut(const std::string& strGbk, int nFont) {
    const std::vector<CharAt> chars = CharsOf(strGbk);
    size_t n = chars.size();
    while (n > 0 && !Fits(TrimGbk(strGbk.substr(0, chars[n - 1].nOffset)) + kEllipsis, nFont)) --n;
    return TrimGbk(strGbk.substr(0, n > 0 ? chars[n - 1].nOffset : 0)) + kEllipsis;
  }
  TextCanvas& Canvas() { return m_canvas; }

 private:
  TextCanvas m_canvas;
  int m_nFont = 0;
  int m_nRoom;
  double m_dSqueeze;
};

// Where to break a line into two rows: after a punctuation mark or at a
// blank near the middle of its width, else at its middle character. The
// two halves, the blank dropped.
std::pair<std::string, std::string> BreakNearMiddle(const std::string& strGbk, Measure& measure, int nFont) {
  const std::vector<CharAt> chars = CharsOf(strGbk);
  const int nTotal = measure.Width(strGbk, nFont);
  size_t nBest = 0;
  int nBestDistance = nTotal / 4 + 1;  // only breaks in the middle half
  for (size_t i = 1; i < chars.size(); ++i) {
    const bool bBlank = IsBlankChar(chars[i].ch);
    if (!bBlank && !IsBreakAfter(chars[i - 1].ch.m_nCodePoint)) continue;
    const int nDistance = std::abs(2 * measure.Width(strGbk.substr(0, chars[i].nOffset), nFont) - nTotal) / 2;
    if (nDistance < nBestDistance) {
      nBest = i;
      nBestDistance = nDistance;
    }
  }
  if (nBest == 0) nBest = (chars.size() + 1) / 2;
  const size_t nAt = nBest < chars.size() ? chars[nBest].nOffset : strGbk.size();
  return {TrimGbk(strGbk.substr(0, nAt)), TrimGbk(strGbk.substr(nAt))};
}

}  // namespace

LyricPictureLayout LyricLayoutFor(const OutputGeometry& g) {
  LyricPictureLayout l;
  l.nFrameWidth = g.nFrameWidth;
  l.nFrameHeight = g.nFrameHeight;
  l.nRowTop = g.nLyricRowTop;
  l.nWidth = g.nFrameWidth;
  l.nHeight = g.nLyricRowHeight;
  // A pixel's width : height is dPixelAspect; the glyphs are drawn
  // narrower by its inverse.
  l.dSqueeze = 1.0 / g.dPixelAspect;
  l.nFontHeight = g.nTextHeight;
  // An outline of about a thirteenth of the glyph: 2 pixels for VCD and
  // SVCD, 3 for DVD, 4 at 720p, 6 at 1080p.
  l.nOutline = std::max(2, (g.nTextHeight + 6) / 13);
  l.nMinFontHeight = 12;
  l.nMargin = 8;
  // Two rows with their outlines and an outline's gap between them, where
  // that leaves glyphs of a useful size (not in the 30 pixels of a VCD).
  const int nTwoRows = (l.nHeight - 3 * l.nOutline) / 2;
  if (nTwoRows >= 14) l.nTwoRowFontHeight = nTwoRows;
  return l;
}

LyricPictureLayout LyricLayoutForFormat(int nFormatCode) {
  const OutputFormat format = nFormatCode == 0 ? OutputFormat::kVcd : nFormatCode == 2 ? OutputFormat::kSvcd : OutputFormat::kDvd;
  return LyricLayoutFor(GeometryFor(format));
}

LyricCueText LayOutCueText(const LyricPictureLayout& layout, const std::vector<std::string>& gbkLines) {
  LyricCueText out;
  Measure measure(layout);
  measure.Width("", layout.nFontHeight);
  // Characters no face has become "?", each reported once.
  std::vector<std::string> lines;
  for (const std::string& line : gbkLines) {
    const std::vector<bool> missing = measure.Canvas().Missing(line);
    const std::vector<CharAt> chars = CharsOf(line);
    std::string drawn;
    for (size_t i = 0; i < chars.size(); ++i) {
      const std::string strChar = line.substr(chars[i].nOffset, chars[i].ch.m_nBytes);
      if (i < missing.size() && missing[i]) {
        const std::string strUtf8 = GbkToUtf8(strChar);
        if (std::find(out.missing.begin(), out.missing.end(), strUtf8) == out.missing.end())
          out.missing.push_back(strUtf8);
        drawn += '?';
      } else {
        drawn += strChar;
      }
    }
    lines.push_back(drawn);
  }
  const size_t nRows = layout.nTwoRowFontHeight > 0 ? kMaxLyricRows : 1;
  if (lines.size() > nRows) {
    out.nLeftOut = static_cast<int>(lines.size() - nRows);
    lines.resize(nRows);
  }
  const int nMin = layout.nMinFontHeight;
  auto AddRow = [&](const std::string& strText, size_t nTrack, int nFirst, int nFont) {
    LyricRowText row;
    row.nTrack = nTrack;
    row.nFirst = nFirst;
    row.nLineCount = WipeCount(strText);
    row.strGbk = strText;
    if (!measure.Fits(strText, nFont)) {
      row.strGbk = measure.Cut(strText, nFont);
      out.bCut = true;
    }
    row.nCount = WipeCount(row.strGbk);
    out.rows.push_back(row);
    return row.nLineCount;
  };

  if (lines.size() == 1) {
    const std::string& line = lines[0];
    if (measure.Fits(line, layout.nFontHeight)) {
      out.nFontHeight = layout.nFontHeight;
      AddRow(line, 0, 0, out.nFontHeight);
      return out;
    }
    const int nOneRow = measure.Largest({line}, nMin, layout.nFontHeight);
    if (layout.nTwoRowFontHeight > 0) {
      // Two rows when one row would need smaller glyphs than two take.
      const auto [first, second] = BreakNearMiddle(line, measure, layout.nTwoRowFontHeight);
      const int nTwoRows = measure.Largest({first, second}, nMin, layout.nTwoRowFontHeight);
      if (nOneRow == 0 || nTwoRows > nOneRow) {
        out.nFontHeight = nTwoRows > 0 ? nTwoRows : nMin;
        const int nFirst = AddRow(first, 0, 0, out.nFontHeight);
        AddRow(second, 0, nFirst, out.nFontHeight);
        return out;
      }
    }
    out.nFontHeight = nOneRow > 0 ? nOneRow : nMin;
    AddRow(line, 0, 0, out.nFontHeight);
    return out;
  }
  // Lines sung together, a row each, all at one size.
  const int nFont = measure.Largest(lines, nMin, layout.nTwoRowFontHeight);
  out.nFontHeight = nFont > 0 ? nFont : nMin;
  for (size_t t = 0; t < lines.size(); ++t) AddRow(lines[t], t, 0, out.nFontHeight);
  return out;
}

bool LyricCueArt::Draw(const LyricPictureLayout& layout, const LyricCueText& text) {
  TextCanvas canvas;
  m_nFontHeight = text.nFontHeight;
  if (!canvas.SetFont(m_nFontHeight)) return false;
  m_rows.clear();
  int nTextWidth = 0;
  for (const LyricRowText& row : text.rows) {
    m_rows.push_back(Row{row, 0, {}});
    nTextWidth = std::max(nTextWidth, canvas.Extent(row.strGbk, row.strGbk.size()));
  }
  const int nPad = layout.nOutline + 1;
  const int nWideWidth = std::max(1, nTextWidth + 2 * nPad);
  const int nHeight = layout.nHeight;
  // The rows one above the other, an outline's width apart, centred.
  const int nGap = layout.nOutline;
  const int nRowCount = static_cast<int>(m_rows.size());
  const int nBlock = nRowCount * m_nFontHeight + std::max(0, nRowCount - 1) * nGap;
  int nTop = (nHeight - nBlock) / 2;
  for (Row& row : m_rows) {
    row.nTop = nTop;
    nTop += m_nFontHeight + nGap;
  }
  m_nSplitY = m_rows.size() > 1 ? m_rows[1].nTop - (nGap + 1) / 2 : nHeight;
  if (!canvas.Clear(nWideWidth, nHeight)) return false;
  std::vector<int> aRowLeft;
  for (const Row& row : m_rows) {
    const int nRowWidth = canvas.Extent(row.text.strGbk, row.text.strGbk.size());
    aRowLeft.push_back(nPad + (nTextWidth - nRowWidth) / 2);
    if (!canvas.Text(row.text.strGbk, aRowLeft.back(), row.nTop)) return false;
  }
  // Planes kept from cue to cue: fresh large blocks of memory cost a page
  // fault per page, more than the work done in them.
  struct Planes {
    std::vector<float> wide, cover, outline;
    std::vector<std::vector<float>> runs;
  };
  thread_local Planes planes;
  std::vector<float>& wide = planes.wide;
  wide.resize(static_cast<size_t>(nWideWidth) * nHeight);
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<float>((canvas.Bits()[i] >> 16) & 0xFF) / 255.0f;

  const int nSqWidth = std::max(1, static_cast<int>(std::ceil(nWideWidth * layout.dSqueeze)));
  const std::vector<float>& cover = planes.cover;
  const std::vector<float>& outline = planes.outline;
  Squeeze(wide, nWideWidth, nHeight, layout.dSqueeze, nSqWidth, planes.cover);
  Dilate(cover, nSqWidth, nHeight, layout.nOutline, planes.runs, planes.outline);

  // Centred in the row; a text wider than the row keeps its start.
  const int nLeft = std::max(0, (layout.nWidth - nSqWidth) / 2);
  m_nWidth = layout.nWidth;
  m_nHeight = nHeight;
  m_normal.assign(static_cast<size_t>(m_nWidth) * nHeight, 0);
  m_sung.assign(m_normal.size(), 0);
  m_nInkLeft = layout.nWidth;
  m_nInkRight = 0;
  for (int y = 0; y < nHeight; ++y) {
    for (int x = 0; x < nSqWidth && nLeft + x < layout.nWidth; ++x) {
      const size_t i = static_cast<size_t>(y) * nSqWidth + x;
      const float a = std::max(cover[i], outline[i]);
      const std::uint8_t nNormal = Quantize(cover[i], a, 0);
      if (nNormal == 0) continue;
      const size_t o = static_cast<size_t>(y) * m_nWidth + nLeft + x;
      m_normal[o] = nNormal;
      m_sung[o] = Quantize(cover[i], a, 1);
      m_nInkLeft = std::min(m_nInkLeft, nLeft + x);
      m_nInkRight = std::max(m_nInkRight, nLeft + x + 1);
    }
  }

  // Wipe stops: the edges of each wipe character's cell, squeezed.
  auto Squeezed = [&](int x) { return std::min(layout.nWidth, nLeft + static_cast<int>(std::lround(x * layout.dSqueeze))); };
  for (size_t r = 0; r < m_rows.size(); ++r) {
    Row& row = m_rows[r];
    const std::string& str = row.text.strGbk;
    row.stops.assign(1, Squeezed(aRowLeft[r]));
    for (const CharAt& c : CharsOf(str)) {
      if (IsBlankChar(c.ch)) continue;
      row.stops.push_back(Squeezed(aRowLeft[r] + canvas.Extent(str, c.nOffset + c.ch.m_nBytes)));
    }
  }
  return true;
}

RowBoundaries LyricCueArt::Boundaries(const std::vector<double>& dSung) const {
  RowBoundaries out{};
  for (size_t r = 0; r < m_rows.size() && r < kMaxLyricRows; ++r) {
    const Row& row = m_rows[r];
    const double dTrack = row.text.nTrack < dSung.size() ? dSung[row.text.nTrack] : 0.0;
    const int nCount = static_cast<int>(row.stops.size()) - 1;
    // A row cut short stands for its whole line: its characters are sung
    // in proportion.
    double p = dTrack - row.text.nFirst;
    if (row.text.nLineCount > 0 && nCount != row.text.nLineCount) p *= static_cast<double>(nCount) / row.text.nLineCount;
    if (nCount <= 0 || p >= nCount) {
      out[r] = nCount <= 0 || dTrack >= row.text.nFirst + row.text.nLineCount ? m_nWidth : row.stops.back();
      continue;
    }
    p = std::max(0.0, p);
    const int i = static_cast<int>(p);
    const double dFraction = p - i;
    const size_t k = static_cast<size_t>(i);
    out[r] = row.stops[k] + static_cast<int>(std::lround(dFraction * (row.stops[k + 1] - row.stops[k])));
  }
  return out;
}

RowBoundaries LyricCueArt::AllSung() const {
  RowBoundaries out{};
  out.fill(m_nWidth);
  return out;
}

int LyricCueArt::ComposeIndices(const RowBoundaries& boundaries, std::vector<std::uint8_t>& out) const {
  const int nWidth = std::max(1, m_nInkRight);
  out.resize(static_cast<size_t>(nWidth) * m_nHeight);
  for (int y = 0; y < m_nHeight; ++y) {
    const int nStop = std::clamp(boundaries[y < m_nSplitY ? 0 : 1], 0, nWidth);
    const std::uint8_t* pSung = m_sung.data() + static_cast<size_t>(y) * m_nWidth;
    const std::uint8_t* pNormal = m_normal.data() + static_cast<size_t>(y) * m_nWidth;
    std::uint8_t* pOut = out.data() + static_cast<size_t>(y) * nWidth;
    std::memcpy(pOut, pSung, static_cast<size_t>(nStop));
    std::memcpy(pOut + nStop, pNormal + nStop, static_cast<size_t>(nWidth - nStop));
  }
  return nWidth;
}

void LyricCueArt::Compose(const RowBoundaries& boundaries, Surface& out) const {
  std::vector<std::uint8_t> indices;
  const int nWidth = ComposeIndices(boundaries, indices);
  out.Resize(nWidth, m_nHeight, 0);
  const std::uint32_t* pPalette = LyricPalette();
  for (int y = 0; y < m_nHeight; ++y) {
    for (int x = 0; x < nWidth; ++x) out.Set(x, y, pPalette[indices[static_cast<size_t>(y) * nWidth + x]]);
  }
}

const std::uint32_t* LyricPalette() {
  static const Palette s_palette;
  return s_palette.colours;
}

PictureWriter::PictureWriter(const std::string& strFolder, int nThreads, int nLevel)
    : m_strFolder(strFolder), m_nLevel(nLevel) {
  for (int t = 0; t < nThreads; ++t) m_threads.emplace_back([this] { Work(); });
}

PictureWriter::~PictureWriter() { Finish(); }

void PictureWriter::Add(std::shared_ptr<const LyricCueArt> pArt, const std::vector<RowBoundaries>& pictures) {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Without writer threads the caller writes them all in Finish.
    if (!m_threads.empty()) m_room.wait(lock, [this] { return m_jobs.size() < kMaxWaiting || !m_bOk; });
    for (const RowBoundaries& b : pictures) m_jobs.push_back({pArt, b, m_nNext++});
  }
  m_wake.notify_all();
}

void PictureWriter::Cancel() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.clear();
    m_bOk = false;
  }
  m_room.notify_all();
  Finish();
}

bool PictureWriter::Finish() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bClosed = true;
  }
  m_wake.notify_all();
  if (m_threads.empty()) Work();
  for (std::thread& t : m_threads) t.join();
  m_threads.clear();
  return m_bOk;
}

void PictureWriter::Work() {
  // The pictures are needed only when Reelwright reads its job; until then
  // the X server's start and Reelwright's own are what the export waits
  // for, and they go first. (Linux gives each thread its own nice value.)
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWriterNice);
  std::vector<std::uint8_t> picture;
  for (;;) {
    Job job{};
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this] { return !m_jobs.empty() || m_bClosed; });
      if (m_jobs.empty()) return;
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    m_room.notify_one();
    if (!m_bOk) {
      m_room.notify_all();
      continue;
    }
    const int nWidth = job.pArt->ComposeIndices(job.boundaries, picture);
    const std::string strPath = m_strFolder + std::to_string(job.nNumber) + "LRC.png";
    if (!WriteIndexedPng(picture.data(), nWidth, job.pArt->Height(), LyricPalette(), kLyricPaletteSize,
                         strPath.c_str(), m_nLevel))
      m_bOk = false;
  }
}

}  // namespace host
