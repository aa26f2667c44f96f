#include "videoedit/output_formats.h"

namespace videoedit {

namespace {

// The usual parameters of each target (White Book VCD and SVCD, DVD-Video),
// as FFmpeg's own targets use them; PAL GOP of 15 frames.
constexpr OutputEncoding kVcd = {
    "VCD", "vcd", "mpeg1video", "mp2", 1150000, 1150000, 1150000, 327680, 15,
    224000, 44100, 2, 1411200, 2324, false, nullptr, true};
constexpr OutputEncoding kSvcd = {
    "SVCD", "svcd", "mpeg2video", "mp2", 2040000, 2516000, 0, 1835008, 15,
    224000, 44100, 2, 0, 2324, true, nullptr, true};
constexpr OutputEncoding kDvd = {
    "DVD", "dvd", "mpeg2video", "ac3", 6000000, 9000000, 0, 1835008, 15,
    448000, 48000, 2, 10080000, 2048, false, nullptr, true};
constexpr OutputEncoding kAvi = {
    "AVI", "avi", "mpeg4", "libmp3lame", 2000000, 0, 0, 0, 50,
    192000, 44100, 2, 0, 0, false, "XVID", false};

}  // namespace

const OutputEncoding& EncodingForFormat(int code) {
  switch (code) {
    case kFormatVcd:
      return kVcd;
    case kFormatSvcd:
      return kSvcd;
    case kFormatAvi:
      return kAvi;
    default:
      return kDvd;
  }
}

bool IsMpegFrameRate(int num, int den) {
  struct Rate {
    int num;
    int den;
  };
  static const Rate kRates[] = {{24000, 1001}, {24, 1}, {25, 1},       {30000, 1001},
                                {30, 1},       {50, 1}, {60000, 1001}, {60, 1}};
  if (den <= 0) return false;
  for (const Rate& r : kRates) {
    if (static_cast<long long>(num) * r.den == static_cast<long long>(r.num) * den) return true;
  }
  return false;
}

}  // namespace videoedit
