#include "host/output_geometry.h"

#include <algorithm>
#include <numeric>

namespace host {

namespace {

// The PAL disc formats: the frame sizes, lyric rows and glyph heights
// Reelwright and its pictures have always used (rows at the very bottom).
OutputGeometry PalDisc(int nCode, int nWidth, int nHeight, int nRowTop, int nText) {
  OutputGeometry g;
  g.nJobFormatCode = nCode;
  g.nFrameWidth = nWidth;
  g.nFrameHeight = nHeight;
  g.nLyricRowTop = nRowTop;
  g.nLyricRowHeight = nHeight - nRowTop;
  g.nTextHeight = nText;
  return g;
}

// The formats for today's screens: the lyric row ends at 90 % of the
// height, inside the title-safe area; the text is 5/72 of the frame's
// shorter side (a DVD's 40 of 576) in a row a quarter higher, rounded up
// to even.
OutputGeometry NewFormat(int nCode, int nWidth, int nHeight, int nFpsNum, int nFpsDen) {
  OutputGeometry g;
  g.nJobFormatCode = nCode;
  g.nFrameWidth = nWidth;
  g.nFrameHeight = nHeight;
  g.nFpsNum = nFpsNum;
  g.nFpsDen = nFpsDen;
  g.nTextHeight = (std::min(nWidth, nHeight) * 5 + 36) / 72;
  g.nLyricRowHeight = ((g.nTextHeight * 5 + 3) / 4 + 1) / 2 * 2;
  g.nLyricRowTop = nHeight * 9 / 10 - g.nLyricRowHeight;
  return g;
}

}  // namespace

OutputGeometry GeometryFor(OutputFormat format, Mp4Size size, int nFps) {
  OutputGeometry g;
  switch (format) {
    case OutputFormat::kVcd:
      g = PalDisc(FormatCode(format), 352, 288, 258, 22);
      break;
    case OutputFormat::kSvcd:
      g = PalDisc(FormatCode(format), 480, 576, 538, 30);
      break;
    case OutputFormat::kDvd:
      g = PalDisc(FormatCode(format), 720, 576, 526, 40);
      break;
    case OutputFormat::kVcdNtsc:
      g = NewFormat(FormatCode(format), 352, 240, 30000, 1001);
      break;
    case OutputFormat::kSvcdNtsc:
      g = NewFormat(FormatCode(format), 480, 480, 30000, 1001);
      break;
    case OutputFormat::kDvdNtsc:
      g = NewFormat(FormatCode(format), 720, 480, 30000, 1001);
      break;
    case OutputFormat::kMp4: {
      // Codes 20 to 25: 720p, 1080p, vertical, each at 25 and 30 fps.
      const bool b30 = nFps == 30;
      const int nSizeIndex = size == Mp4Size::k720p ? 0 : size == Mp4Size::k1080p ? 1 : 2;
      const int nWidth = size == Mp4Size::k720p ? 1280 : size == Mp4Size::k1080p ? 1920 : 1080;
      const int nHeight = size == Mp4Size::k720p ? 720 : size == Mp4Size::k1080p ? 1080 : 1920;
      g = NewFormat(FormatCode(format) + 2 * nSizeIndex + (b30 ? 1 : 0), nWidth, nHeight, b30 ? 30 : 25, 1);
      const int nGcd = std::gcd(nWidth, nHeight);
      g.nDisplayAspectNum = nWidth / nGcd;
      g.nDisplayAspectDen = nHeight / nGcd;
      return g;
    }
  }
  // The discs are shown at 4:3 whatever their pixel count.
  g.dPixelAspect = 4.0 * g.nFrameHeight / (3.0 * g.nFrameWidth);
  return g;
}

OutputGeometry GeometryFor(const Manifest& manifest) {
  return GeometryFor(manifest.format, manifest.mp4Size, manifest.nFps);
}

}  // namespace host
