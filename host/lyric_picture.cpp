#include "host/lyric_picture.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
  // White text on black: each pixel's red is the glyphs' coverage.
  bool DrawCoverage(const std::string& str, int nWidth, int nHeight, int x, int y) {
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
    return TextOutA(m_hdc, x, y, str.data(), static_cast<int>(str.size())) != FALSE;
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
std::vector<float> Squeeze(const std::vector<float>& in, int nInWidth, int nHeight, double dScale, int nOutWidth) {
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
  std::vector<float> out(static_cast<size_t>(nOutWidth) * nHeight, 0.0f);
  for (int y = 0; y < nHeight; ++y) {
    const float* pRow = in.data() + static_cast<size_t>(y) * nInWidth;
    float* pOut = out.data() + static_cast<size_t>(y) * nOutWidth;
    for (int x = 0; x < nOutWidth; ++x) {
      double sum = 0.0;
      for (const Tap& t : taps[static_cast<size_t>(x)]) sum += t.dWeight * pRow[t.nColumn];
      pOut[x] = static_cast<float>(std::min(1.0, sum / dStep));
    }
  }
  return out;
}

// The outline's coverage: the largest coverage within a disc of radius r
// (the offsets with dx * dx + dy * dy <= r * r + r). The disc is a stack of
// centred runs; the maxima over runs of each half-width are made row by row
// (a run of half-width w is one of w - 1 widened by a pixel each side), and
// each output pixel takes the largest of the runs above and below it.
std::vector<float> Dilate(const std::vector<float>& in, int nWidth, int nHeight, int r) {
  std::vector<int> aHalf(static_cast<size_t>(r) + 1);
  for (int dy = 0; dy <= r; ++dy) {
    int w = 0;
    while ((w + 1) * (w + 1) + dy * dy <= r * r + r) ++w;
    aHalf[static_cast<size_t>(dy)] = w;
  }
  // runs[w]: for every pixel, the largest coverage within w columns of it.
  std::vector<std::vector<float>> runs(static_cast<size_t>(aHalf[0]) + 1);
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
  std::vector<float> out(in.size(), 0.0f);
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
  return out;
}

// lround for the values 0..255 a mix gives, without the library call: the
// sum is exact in double.
std::uint32_t RoundToByte(float v) { return static_cast<std::uint32_t>(static_cast<double>(v) + 0.5); }

std::uint32_t Mix(std::uint32_t fill, std::uint32_t outline, float c, float a) {
  // Straight colour: the fill's share of what is opaque.
  const float f = a > 0.0f ? c / a : 0.0f;
  auto channel = [&](int shift) {
    const float v = f * static_cast<float>((fill >> shift) & 0xFF) + (1.0f - f) * static_cast<float>((outline >> shift) & 0xFF);
    return RoundToByte(v) << shift;
  };
  const std::uint32_t nAlpha = RoundToByte(a * 255.0f);
  return nAlpha == 0 ? 0u : (nAlpha << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

LyricPictureLayout LyricLayoutForFormat(int nFormatCode) {
  LyricPictureLayout l;
  if (nFormatCode == 0) {
    l.nFrameWidth = 352;
    l.nFrameHeight = 288;
    l.nRowTop = 258;
    l.nFontHeight = 22;
    l.nOutline = 2;
  } else if (nFormatCode == 2) {
    l.nFrameWidth = 480;
    l.nFrameHeight = 576;
    l.nRowTop = 538;
    l.nFontHeight = 30;
    l.nOutline = 2;
  } else {
    l.nFrameWidth = 720;
    l.nFrameHeight = 576;
    l.nRowTop = 526;
    l.nFontHeight = 40;
    l.nOutline = 3;
  }
  l.nWidth = l.nFrameWidth;
  l.nHeight = l.nFrameHeight - l.nRowTop;
  // Pixel width : height of a frame shown at 4:3 is (4/3) * H / W; the
  // glyphs are drawn narrower by its inverse.
  l.dSqueeze = 0.75 * l.nFrameWidth / l.nFrameHeight;
  l.nMinFontHeight = 12;
  l.nMargin = 8;
  return l;
}

bool LyricLineArt::Draw(const LyricPictureLayout& layout, const std::string& strGbkText) {
  std::vector<GbkChar> chars;
  DecodeGbk(strGbkText.data(), static_cast<int>(strGbkText.size()), chars);

  TextCanvas canvas;
  const int nRoom = layout.nWidth - 2 * layout.nMargin - 2 * layout.nOutline;
  int nFont = layout.nFontHeight;
  if (!canvas.SetFont(nFont)) return false;
  int nTextWidth = canvas.Extent(strGbkText, strGbkText.size());
  // A long line gets smaller glyphs rather than losing its ends.
  while (nFont > layout.nMinFontHeight && nTextWidth * layout.dSqueeze > nRoom) {
    --nFont;
    if (!canvas.SetFont(nFont)) return false;
    nTextWidth = canvas.Extent(strGbkText, strGbkText.size());
  }
  m_nFontHeight = nFont;

  const int nPad = layout.nOutline + 1;
  const int nWideWidth = std::max(1, nTextWidth + 2 * nPad);
  const int nHeight = layout.nHeight;
  const int nTextTop = (nHeight - nFont) / 2;
  if (!canvas.DrawCoverage(strGbkText, nWideWidth, nHeight, nPad, nTextTop)) return false;
  std::vector<float> wide(static_cast<size_t>(nWideWidth) * nHeight);
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<float>((canvas.Bits()[i] >> 16) & 0xFF) / 255.0f;

  const int nSqWidth = std::max(1, static_cast<int>(std::ceil(nWideWidth * layout.dSqueeze)));
  const std::vector<float> cover = Squeeze(wide, nWideWidth, nHeight, layout.dSqueeze, nSqWidth);
  const std::vector<float> outline = Dilate(cover, nSqWidth, nHeight, layout.nOutline);

  // Centred in the row; a line wider than the row keeps its start.
  const int nLeft = std::max(0, (layout.nWidth - nSqWidth) / 2);
  m_normal.Resize(layout.nWidth, nHeight, 0);
  m_sung.Resize(layout.nWidth, nHeight, 0);
  m_nInkLeft = layout.nWidth;
  m_nInkRight = 0;
  for (int y = 0; y < nHeight; ++y) {
    for (int x = 0; x < nSqWidth && nLeft + x < layout.nWidth; ++x) {
      const size_t i = static_cast<size_t>(y) * nSqWidth + x;
      const float a = std::max(cover[i], outline[i]);
      if (a <= 0.0f) continue;
      m_normal.Set(nLeft + x, y, Mix(kLyricTextColor, kLyricOutlineColor, cover[i], a));
      m_sung.Set(nLeft + x, y, Mix(kLyricSungColor, kLyricOutlineColor, cover[i], a));
      m_nInkLeft = std::min(m_nInkLeft, nLeft + x);
      m_nInkRight = std::max(m_nInkRight, nLeft + x + 1);
    }
  }

  // Wipe stops: the right edge of each character's cell, squeezed.
  m_aStops.assign(1, 0);
  size_t nBytes = 0;
  for (const GbkChar& ch : chars) {
    nBytes += ch.m_nBytes;
    if (IsBlankChar(ch)) continue;
    const int nEnd = nPad + canvas.Extent(strGbkText, nBytes);
    m_aStops.push_back(std::min(layout.nWidth, nLeft + static_cast<int>(std::lround(nEnd * layout.dSqueeze))));
  }
  if (m_aStops.size() > 1) m_aStops.back() = layout.nWidth;
  return true;
}

void LyricLineArt::Compose(int n, Surface& out) const {
  // Every pixel is written below; a surface of the right size is reused
  // without clearing it.
  const int nWidth = std::max(1, m_nInkRight);
  if (out.m_nWidth != nWidth || out.m_nHeight != m_normal.m_nHeight) out.Resize(nWidth, m_normal.m_nHeight, 0);
  const int nStop = std::min(out.m_nWidth, StopX(std::clamp(n, 0, Count())));
  for (int y = 0; y < out.m_nHeight; ++y) {
    const std::uint32_t* pSung = m_sung.Row(y);
    const std::uint32_t* pNormal = m_normal.Row(y);
    std::uint32_t* pOut = out.Row(y);
    std::copy(pSung, pSung + nStop, pOut);
    std::copy(pNormal + nStop, pNormal + out.m_nWidth, pOut + nStop);
  }
}

PictureWriter::PictureWriter(const std::string& strFolder, int nThreads) : m_strFolder(strFolder) {
  for (int t = 0; t < nThreads; ++t) m_threads.emplace_back([this] { Work(); });
}

PictureWriter::~PictureWriter() { Finish(); }

void PictureWriter::Add(const LyricLineArt* pArt) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int j = 0; j < pArt->Count(); ++j) m_jobs.push_back({pArt, j + 1, m_nNext++});
  }
  m_wake.notify_all();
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
  Surface picture;
  for (;;) {
    Job job{};
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this] { return !m_jobs.empty() || m_bClosed; });
      if (m_jobs.empty()) return;
      job = m_jobs.front();
      m_jobs.pop_front();
    }
    if (!m_bOk) continue;
    job.pArt->Compose(job.nSung, picture);
    const std::string strPath = m_strFolder + std::to_string(job.nNumber) + "LRC.png";
    if (!WritePngWithAlpha(picture, strPath.c_str(), true)) m_bOk = false;
  }
}

}  // namespace host
