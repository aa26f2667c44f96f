#include "videoedit/output_formats.h"

#include "videoedit/video_edit_ids.h"

namespace videoedit {

namespace {

// The usual parameters of each target (White Book VCD and SVCD, DVD-Video),
// as FFmpeg's own targets use them: GOPs of 15 frames for PAL, 18 for NTSC.
constexpr OutputEncoding kVcd = {
    "VCD", "vcd", "mpeg1video", "mp2", 1150000, 1150000, 1150000, 327680, 15,
    224000, 44100, 2, 1411200, 2324, false, nullptr, true, false, 1, nullptr, nullptr};
constexpr OutputEncoding kSvcd = {
    "SVCD", "svcd", "mpeg2video", "mp2", 2040000, 2516000, 0, 1835008, 15,
    224000, 44100, 2, 0, 2324, true, nullptr, true, false, 1, nullptr, nullptr};
constexpr OutputEncoding kDvd = {
    "DVD", "dvd", "mpeg2video", "ac3", 6000000, 9000000, 0, 1835008, 15,
    448000, 48000, 2, 10080000, 2048, false, nullptr, true, false, 1, nullptr, nullptr};
constexpr OutputEncoding kAvi = {
    "AVI", "avi", "mpeg4", "libmp3lame", 2000000, 0, 0, 0, 50,
    192000, 44100, 2, 0, 0, false, "XVID", false, false, 1, nullptr, nullptr};
// NTSC's discs differ only in their GOP.
constexpr OutputEncoding WithGop(OutputEncoding encoding, int gop) {
  encoding.nGopSize = gop;
  return encoding;
}
constexpr OutputEncoding kVcdNtsc = WithGop(kVcd, 18);
constexpr OutputEncoding kSvcdNtsc = WithGop(kSvcd, 18);
constexpr OutputEncoding kDvdNtsc = WithGop(kDvd, 18);
// H.264 at constant quality for phones, browsers and TVs. CRF 20: photos
// and the lyric text's hard edges stay clean, and a picture that stands
// still costs almost nothing after its first frame, so slideshows stay
// small without a bit-rate to guess. "veryfast": still pictures gain
// little from slower motion search, and the export stays quick. Two
// encoder threads, fixed: x264 gives the same bytes for the same count.
// Key frames every 250 frames (x264's own default), AAC at 192 kbit/s.
// The index goes before the media ("faststart") so that a browser plays
// the file while it downloads.
constexpr OutputEncoding kMp4 = {
    "MP4", "mp4", "libx264", "aac", 0, 0, 0, 0, 250,
    192000, 48000, 2, 0, 0, false, nullptr, false, true, 2,
    "preset=veryfast:crf=20:profile=high", "movflags=+faststart"};

}  // namespace

const OutputEncoding& EncodingForFormat(int code) {
  switch (code) {
    case VE_FORMAT_VCD:
      return kVcd;
    case VE_FORMAT_SVCD:
      return kSvcd;
    case VE_FORMAT_AVI:
      return kAvi;
    case VE_FORMAT_VCD_NTSC:
      return kVcdNtsc;
    case VE_FORMAT_SVCD_NTSC:
      return kSvcdNtsc;
    case VE_FORMAT_DVD_NTSC:
      return kDvdNtsc;
    case VE_FORMAT_MP4:
      return kMp4;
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
