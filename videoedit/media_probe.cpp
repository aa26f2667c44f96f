#include "videoedit/media_probe.h"

#include <framework/mlt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace videoedit {

namespace {

enum class Sniffed { kOther, kPng, kBmp, kJpeg };

Sniffed SniffFile(const std::string& path) {
  unsigned char head[8] = {};
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return Sniffed::kOther;
  const size_t n = std::fread(head, 1, sizeof(head), f);
  std::fclose(f);
  if (n >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) return Sniffed::kPng;
  if (n >= 2 && head[0] == 'B' && head[1] == 'M') return Sniffed::kBmp;
  if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return Sniffed::kJpeg;
  return Sniffed::kOther;
}

// A throw-away profile: probing only needs some frame size and rate.
mlt_profile NewProbeProfile() {
  mlt_profile profile = mlt_profile_init(nullptr);
  if (profile == nullptr) return nullptr;
  profile->width = 352;
  profile->height = 288;
  profile->frame_rate_num = 25;
  profile->frame_rate_den = 1;
  profile->sample_aspect_num = 1;
  profile->sample_aspect_den = 1;
  profile->progressive = 1;
  return profile;
}

// Decodes the first frame's picture (and sound when there is some) so that
// a file whose headers read but whose data does not decode is refused now
// rather than rendered as black.
bool DecodesFirstFrame(mlt_producer producer, bool wantImage, bool wantAudio) {
  mlt_frame frame = nullptr;
  if (mlt_service_get_frame(MLT_PRODUCER_SERVICE(producer), &frame, 0) != 0 || frame == nullptr) return false;
  bool ok = true;
  if (wantImage) {
    mlt_image_format format = mlt_image_yuv422;
    int width = 0;
    int height = 0;
    uint8_t* image = nullptr;
    ok = mlt_frame_get_image(frame, &image, &format, &width, &height, 0) == 0 && image != nullptr &&
         !mlt_properties_get_int(MLT_FRAME_PROPERTIES(frame), "test_image");
  }
  if (ok && wantAudio) {
    mlt_audio_format format = mlt_audio_s16;
    int frequency = 44100;
    int channels = 2;
    int samples = 1764;
    void* audio = nullptr;
    ok = mlt_frame_get_audio(frame, &audio, &format, &frequency, &channels, &samples) == 0 && audio != nullptr &&
         !mlt_properties_get_int(MLT_FRAME_PROPERTIES(frame), "test_audio");
  }
  mlt_frame_close(frame);
  return ok;
}

}  // namespace

MediaProbe ProbePngHeader(const std::string& utf8Path) {
  MediaProbe probe;
  unsigned char head[26] = {};
  FILE* f = std::fopen(utf8Path.c_str(), "rb");
  if (f == nullptr) return probe;
  const size_t n = std::fread(head, 1, sizeof(head), f);
  std::fclose(f);
  auto be32 = [&head](int at) {
    return static_cast<uint32_t>(head[at]) << 24 | static_cast<uint32_t>(head[at + 1]) << 16 |
           static_cast<uint32_t>(head[at + 2]) << 8 | static_cast<uint32_t>(head[at + 3]);
  };
  // Signature, then the IHDR chunk: length 13, width, height, bit depth,
  // colour type.
  if (n < sizeof(head) || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 || be32(8) != 13 ||
      std::memcmp(head + 12, "IHDR", 4) != 0) {
    return probe;
  }
  const uint32_t width = be32(16);
  const uint32_t height = be32(20);
  const int depth = head[24];
  const int type = head[25];
  const bool depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  const bool typeOk = type == 0 || type == 2 || type == 3 || type == 4 || type == 6;
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || !depthOk || !typeOk) return probe;
  probe.bOk = true;
  probe.kind = MediaKind::kStill;
  probe.bHasVideo = true;
  probe.bIsPng = true;
  probe.nWidth = static_cast<int>(width);
  probe.nHeight = static_cast<int>(height);
  return probe;
}

std::string ProducerResource(const std::string& utf8Path, MediaKind kind) {
  return (kind == MediaKind::kStill ? "pixbuf:" : "avformat:") + utf8Path;
}

MediaProbe ProbeMedia(const std::string& utf8Path) {
  MediaProbe probe;
  struct stat st {};
  if (utf8Path.empty() || stat(utf8Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      access(utf8Path.c_str(), R_OK) != 0) {
    probe.strError = "cannot read " + utf8Path;
    return probe;
  }
  const Sniffed sniffed = SniffFile(utf8Path);
  const bool still = sniffed != Sniffed::kOther;
  probe.bIsPng = sniffed == Sniffed::kPng;
  mlt_profile profile = NewProbeProfile();
  if (profile == nullptr) {
    probe.strError = "no MLT profile";
    return probe;
  }
  const std::string resource = ProducerResource(utf8Path, still ? MediaKind::kStill : MediaKind::kVideo);
  mlt_producer producer = mlt_factory_producer(profile, nullptr, resource.c_str());
  if (producer == nullptr) {
    probe.strError = "cannot decode " + utf8Path;
    mlt_profile_close(profile);
    return probe;
  }
  mlt_properties props = MLT_PRODUCER_PROPERTIES(producer);
  if (still) {
    probe.kind = MediaKind::kStill;
    probe.bHasVideo = true;
    probe.nWidth = mlt_properties_get_int(props, "meta.media.width");
    probe.nHeight = mlt_properties_get_int(props, "meta.media.height");
    probe.bOk = probe.nWidth > 0 && probe.nHeight > 0 && DecodesFirstFrame(producer, true, false);
  } else {
    probe.bHasVideo = mlt_properties_get_int(props, "video_index") >= 0;
    probe.bHasAudio = mlt_properties_get_int(props, "audio_index") >= 0;
    probe.kind = probe.bHasVideo ? MediaKind::kVideo : MediaKind::kAudio;
    probe.bOk = (probe.bHasVideo || probe.bHasAudio) && DecodesFirstFrame(producer, probe.bHasVideo, probe.bHasAudio);
  }
  if (!probe.bOk) probe.strError = "cannot decode " + utf8Path;
  mlt_producer_close(producer);
  mlt_profile_close(profile);
  return probe;
}

}  // namespace videoedit
