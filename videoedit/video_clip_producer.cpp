#include "videoedit/video_clip_producer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <vector>

#include "videoedit/decoder_producer.h"
#include "videoedit/picture_file.h"

namespace videoedit {

namespace {

// Decoding threads, fixed: the same count on every machine (decoders give
// the same pictures whatever the count; it only bounds the work).
constexpr int kDecodeThreads = 2;
// Going forward by more than this decodes from the nearest key frame
// before the target instead of through everything in between.
constexpr double kSeekAheadSeconds = 3.0;

AVPixelFormat PixelFormatOf(mlt_image_format format) {
  switch (format) {
    case mlt_image_yuv422:
      return AV_PIX_FMT_YUYV422;
    case mlt_image_rgb:
      return AV_PIX_FMT_RGB24;
    case mlt_image_rgba:
      return AV_PIX_FMT_RGBA;
    default:
      return AV_PIX_FMT_YUV420P;
  }
}

// MLT's image layouts: packed formats in one plane; 4:2:0 as three
// planes, chroma rounded up for odd sizes.
int ImageSize(mlt_image_format format, int width, int height) {
  switch (format) {
    case mlt_image_yuv422:
      return width * height * 2;
    case mlt_image_rgb:
      return width * height * 3;
    case mlt_image_rgba:
      return width * height * 4;
    default:
      return width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2);
  }
}

void ImagePlanes(mlt_image_format format, int width, int height, uint8_t* image, uint8_t* planes[4], int strides[4]) {
  planes[0] = image;
  switch (format) {
    case mlt_image_yuv422:
      strides[0] = width * 2;
      return;
    case mlt_image_rgb:
      strides[0] = width * 3;
      return;
    case mlt_image_rgba:
      strides[0] = width * 4;
      return;
    default:
      break;
  }
  const int cw = (width + 1) / 2;
  const int ch = (height + 1) / 2;
  strides[0] = width;
  strides[1] = strides[2] = cw;
  planes[1] = image + static_cast<size_t>(width) * height;
  planes[2] = planes[1] + static_cast<size_t>(cw) * ch;
}

// The blurred copy behind a contained picture is drawn at 1/kBlurScale of
// the frame's size, blurred there and scaled up smoothly.
constexpr int kBlurScale = 16;
// How dark it is: luma kept above black, colour kept.
constexpr int kBlurLumaPercent = 45;
constexpr int kBlurChromaPercent = 70;

// Black in MLT's 4:2:0 layout.
void FillBlack(uint8_t* planes[4], int width, int height) {
  const int cw = (width + 1) / 2;
  const int ch = (height + 1) / 2;
  std::memset(planes[0], 16, static_cast<size_t>(width) * height);
  std::memset(planes[1], 128, static_cast<size_t>(cw) * ch);
  std::memset(planes[2], 128, static_cast<size_t>(cw) * ch);
}

// A box blur of radius 1 over one plane, in place, then each sample moved
// towards `centre`, keeping `percent` of its distance.
void BlurAndFade(uint8_t* plane, int width, int height, int stride, int centre, int percent,
                 std::vector<uint8_t>* scratch) {
  scratch->resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(scratch->data() + static_cast<size_t>(y) * width, plane + static_cast<size_t>(y) * stride,
                static_cast<size_t>(width));
  }
  const uint8_t* in = scratch->data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int sum = 0;
      int n = 0;
      for (int yy = std::max(0, y - 1); yy <= std::min(height - 1, y + 1); ++yy) {
        for (int xx = std::max(0, x - 1); xx <= std::min(width - 1, x + 1); ++xx) {
          sum += in[static_cast<size_t>(yy) * width + xx];
          ++n;
        }
      }
      const int blurred = (sum + n / 2) / n;
      plane[static_cast<size_t>(y) * stride + x] = static_cast<uint8_t>(centre + (blurred - centre) * percent / 100);
    }
  }
}

// Where a picture of display shape `source` lies, contained, in a frame of
// width x height shown at display shape `frame`: even offsets and sizes,
// so that 4:2:0 chroma lines up.
struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
Placement Contain(double source, double frame, int width, int height) {
  Placement p;
  p.width = width;
  p.height = height;
  if (source > frame) {
    p.height = std::max(2, static_cast<int>(std::lround(height * frame / source / 2.0)) * 2);
  } else {
    p.width = std::max(2, static_cast<int>(std::lround(width * source / frame / 2.0)) * 2);
  }
  p.width = std::min(p.width, width);
  p.height = std::min(p.height, height);
  p.x = (width - p.width) / 4 * 2;
  p.y = (height - p.height) / 4 * 2;
  return p;
}

// A 4:2:0 picture for the scaler to write into, its lines padded: the
// scaler may write a little past a width that is not a multiple of 16.
struct PaddedPicture {
  static constexpr int kAlign = 64;
  std::vector<uint8_t> data;
  uint8_t* planes[4] = {};
  int strides[4] = {};
  void Resize(int width, int height) {
    const int ch = (height + 1) / 2;
    strides[0] = (width + kAlign - 1) / kAlign * kAlign + kAlign;
    strides[1] = strides[2] = ((width + 1) / 2 + kAlign - 1) / kAlign * kAlign + kAlign;
    const size_t luma = static_cast<size_t>(strides[0]) * (height + 1);
    const size_t chroma = static_cast<size_t>(strides[1]) * (ch + 1);
    data.resize(luma + 2 * chroma);
    planes[0] = data.data();
    planes[1] = planes[0] + luma;
    planes[2] = planes[1] + chroma;
  }
};

class ClipDecoder;

// Decoders hold frames and threads: only the few used last stay open, the
// others are closed and opened again when their clip comes back. A
// timeline asks for its clips in order, so this costs little, and a
// project with many video clips needs no more memory than one with a few.
OpenDecoderList<ClipDecoder> g_open(4);

// The decoding state of one clip; frames of its producer are asked for in
// timeline order, so decoding mostly runs straight on.
class ClipDecoder {
 public:
  friend class OpenDecoderList<ClipDecoder>;

  explicit ClipDecoder(ClipFit fit) : m_eFit(fit) {}

  ~ClipDecoder() {
    g_open.Remove(this);
    CloseFile();
    sws_freeContext(m_sws);
    sws_freeContext(m_swsSmall);
    sws_freeContext(m_swsLarge);
    sws_freeContext(m_swsOut);
  }

  // Reads what the clip is and checks that its pictures decode (a file
  // that does not is refused now rather than rendered black); the file is
  // opened again when its first picture is wanted.
  bool Open(mlt_profile profile, const std::string& path, std::string* error) {
    m_dFps = mlt_profile_fps(profile);
    m_nProfileWidth = profile->width;
    m_nProfileHeight = profile->height;
    const double sar = profile->sample_aspect_num > 0 && profile->sample_aspect_den > 0
                           ? static_cast<double>(profile->sample_aspect_num) / profile->sample_aspect_den
                           : 1.0;
    m_dFrameAspect = profile->width * sar / std::max(1, profile->height);
    m_strPath = path;
    const bool ok = OpenFile(error) && (DecodeNext() || Fail("cannot decode " + path, error));
    if (ok) {
      if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0) {
        m_dDuration = static_cast<double>(m_format->duration) / AV_TIME_BASE;
      } else {
        const AVStream* stream = m_format->streams[m_nStream];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
          m_dDuration = static_cast<double>(stream->duration) * m_timeBase;
        }
      }
    }
    CloseFile();
    g_open.Remove(this);
    return ok;
  }

  double Duration() const { return m_dDuration; }
  double Fps() const { return m_dFps; }
  int ProfileWidth() const { return m_nProfileWidth; }
  int ProfileHeight() const { return m_nProfileHeight; }

  // The picture at `seconds` into the clip, converted into `image` laid
  // out as MLT's `format` at width x height.
  bool Render(double seconds, uint8_t* image, mlt_image_format format, int width, int height) {
    g_open.CloseBeyondLimit(this);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_format == nullptr) {
      if (!OpenFile(nullptr)) {
        CloseFile();
        return false;
      }
      if (seconds > 0.0) SeekTo(seconds);
    }
    if (!Advance(seconds)) return false;
    AVFrame* frame = m_bHaveCurrent ? m_current : m_pending;
    const size_t size = static_cast<size_t>(ImageSize(format, width, height));
    // A still, or a clip slower than the timeline, shows one source frame
    // many times: it is converted once.
    const uint64_t serial = m_bHaveCurrent ? m_nCurrentSerial : m_nPendingSerial;
    if (serial == m_nShownSerial && format == m_shownFormat && width == m_nShownWidth && height == m_nShownHeight &&
        m_shownImage.size() == size) {
      std::memcpy(image, m_shownImage.data(), size);
      return true;
    }
    if (m_eFit == ClipFit::kStretch) {
      const AVPixelFormat target = PixelFormatOf(format);
      m_sws = sws_getCachedContext(m_sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   width, height, target, SWS_BICUBIC, nullptr, nullptr, nullptr);
      if (m_sws == nullptr) return false;
      uint8_t* planes[4] = {};
      int strides[4] = {};
      ImagePlanes(format, width, height, image, planes, strides);
      if (sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, planes, strides) != height) return false;
    } else if (!Compose(frame, image, format, width, height)) {
      return false;
    }
    // Kept once a frame comes a second time: a clip at the timeline's rate
    // pays no copy.
    if (serial == m_nLastSerial) {
      m_nShownSerial = serial;
      m_shownFormat = format;
      m_nShownWidth = width;
      m_nShownHeight = height;
      m_shownImage.assign(image, image + size);
    }
    m_nLastSerial = serial;
    return true;
  }

 private:
  // The display shape of a decoded picture: its size and pixel shape.
  static double AspectOf(const AVFrame* frame) {
    const AVRational sar = frame->sample_aspect_ratio;
    const double pixel = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
    return frame->width * pixel / std::max(1, frame->height);
  }

  // A reference to the middle part of `frame` that has the display shape
  // `aspect`; null when out of memory.
  static AVFrame* CropTo(const AVFrame* frame, double aspect) {
    AVFrame* cropped = av_frame_clone(frame);
    if (cropped == nullptr) return nullptr;
    const double source = AspectOf(frame);
    if (source > aspect) {
      const int keep = std::max(1, static_cast<int>(std::lround(frame->width * aspect / source)));
      cropped->crop_left = static_cast<size_t>((frame->width - keep) / 2);
      cropped->crop_right = static_cast<size_t>(frame->width - keep) - cropped->crop_left;
    } else {
      const int keep = std::max(1, static_cast<int>(std::lround(frame->height * source / aspect)));
      cropped->crop_top = static_cast<size_t>((frame->height - keep) / 2);
      cropped->crop_bottom = static_cast<size_t>(frame->height - keep) - cropped->crop_top;
    }
    if (av_frame_apply_cropping(cropped, AV_FRAME_CROP_UNALIGNED) < 0) av_frame_free(&cropped);
    return cropped;
  }

  // Scales `frame` whole into the 4:2:0 `planes` (the whole of them).
  static bool ScaleInto(SwsContext** sws, const AVFrame* frame, uint8_t* const planes[4], const int strides[4], int w,
                        int h) {
    *sws = sws_getCachedContext(*sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), w, h,
                                AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (*sws == nullptr) return false;
    return sws_scale(*sws, frame->data, frame->linesize, 0, frame->height, planes, strides) == h;
  }

  // The same into a part of them at x, y (even), w x h (even). The scaler
  // may write its chroma past a width that is not a multiple of 16, so the
  // picture is scaled on its own first and then copied in.
  bool ScaleIntoPart(const AVFrame* frame, uint8_t* const planes[4], const int strides[4], int x, int y, int w, int h) {
    m_part.Resize(w, h);
    if (!ScaleInto(&m_sws, frame, m_part.planes, m_part.strides, w, h)) return false;
    for (int p = 0; p < 3; ++p) {
      const int shift = p == 0 ? 0 : 1;
      const int rows = p == 0 ? h : h / 2;
      for (int r = 0; r < rows; ++r) {
        std::memcpy(planes[p] + static_cast<size_t>((y >> shift) + r) * strides[p] + (x >> shift),
                    m_part.planes[p] + static_cast<size_t>(r) * m_part.strides[p], static_cast<size_t>(w >> shift));
      }
    }
    return true;
  }

  // The blurred, darkened copy of `frame` covering the whole canvas.
  bool DrawBlurredCopy(const AVFrame* frame, uint8_t* const planes[4], const int strides[4], int width, int height) {
    AVFrame* cropped = CropTo(frame, m_dFrameAspect);
    if (cropped == nullptr) return false;
    const int sw = std::max(4, width / kBlurScale / 2 * 2);
    const int sh = std::max(4, height / kBlurScale / 2 * 2);
    m_small.Resize(sw, sh);
    uint8_t* const* small = m_small.planes;
    const int* smallStrides = m_small.strides;
    const bool scaled = ScaleInto(&m_swsSmall, cropped, small, smallStrides, sw, sh);
    av_frame_free(&cropped);
    if (!scaled) return false;
    // Two passes of the blur; the second fades the result.
    std::vector<uint8_t> scratch;
    for (int pass = 0; pass < 2; ++pass) {
      const bool last = pass == 1;
      BlurAndFade(small[0], sw, sh, smallStrides[0], 16, last ? kBlurLumaPercent : 100, &scratch);
      for (int p = 1; p <= 2; ++p)
        BlurAndFade(small[p], sw / 2, sh / 2, smallStrides[p], 128, last ? kBlurChromaPercent : 100, &scratch);
    }
    m_swsLarge = sws_getCachedContext(m_swsLarge, sw, sh, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_YUV420P,
                                      SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (m_swsLarge == nullptr) return false;
    return sws_scale(m_swsLarge, small, smallStrides, 0, sh, planes, strides) == height;
  }

  // The picture laid on the frame by its fit (contain or cover), drawn in
  // 4:2:0 and converted when another format is asked for.
  bool Compose(const AVFrame* frame, uint8_t* image, mlt_image_format format, int width, int height) {
    uint8_t* planes[4] = {};
    int strides[4] = {};
    uint8_t* canvas = image;
    if (format != mlt_image_yuv420p) {
      m_canvas.resize(static_cast<size_t>(ImageSize(mlt_image_yuv420p, width, height)));
      canvas = m_canvas.data();
    }
    ImagePlanes(mlt_image_yuv420p, width, height, canvas, planes, strides);
    bool ok = false;
    if (m_eFit == ClipFit::kCover) {
      AVFrame* cropped = CropTo(frame, m_dFrameAspect);
      ok = cropped != nullptr && ScaleInto(&m_sws, cropped, planes, strides, width, height);
      av_frame_free(&cropped);
    } else {
      const Placement at = Contain(AspectOf(frame), m_dFrameAspect, width, height);
      if (m_eFit == ClipFit::kContainBlur && (at.width < width || at.height < height)) {
        ok = DrawBlurredCopy(frame, planes, strides, width, height);
      } else {
        FillBlack(planes, width, height);
        ok = true;
      }
      ok = ok && ScaleIntoPart(frame, planes, strides, at.x, at.y, at.width, at.height);
    }
    if (!ok || canvas == image) return ok;
    m_swsOut = sws_getCachedContext(m_swsOut, width, height, AV_PIX_FMT_YUV420P, width, height, PixelFormatOf(format),
                                    SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (m_swsOut == nullptr) return false;
    uint8_t* out[4] = {};
    int outStrides[4] = {};
    ImagePlanes(format, width, height, image, out, outStrides);
    return sws_scale(m_swsOut, planes, strides, 0, height, out, outStrides) == height;
  }

  static bool Fail(const std::string& why, std::string* error) {
    if (error != nullptr) *error = why;
    return false;
  }

  bool OpenFile(std::string* error) {
    const std::string& path = m_strPath;
    if (!OpenStreamDecoder(path, AVMEDIA_TYPE_VIDEO, kDecodeThreads, "no pictures in ", &m_format, &m_codec, &m_nStream,
                           error)) {
      return false;
    }
    AVStream* stream = m_format->streams[m_nStream];
    m_current = av_frame_alloc();
    m_pending = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_current == nullptr || m_pending == nullptr || m_packet == nullptr) return Fail("out of memory", error);
    m_timeBase = av_q2d(stream->time_base);
    m_nStart = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    m_dHalfFrame = rate.num > 0 && rate.den > 0 ? 0.5 * av_q2d(av_inv_q(rate)) : 0.001;
    m_bHaveCurrent = false;
    m_bHavePending = false;
    m_bDrained = false;
    g_open.PutFirst(this);
    return true;
  }

  void CloseFile() {
    av_frame_free(&m_current);
    av_frame_free(&m_pending);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
    m_bHaveCurrent = false;
    m_bHavePending = false;
  }


  double SecondsOf(const AVFrame* frame) const {
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = frame->pts;
    if (pts == AV_NOPTS_VALUE) return m_dLastSeconds;
    return static_cast<double>(pts - m_nStart) * m_timeBase;
  }

  // Decodes the next frame into m_pending. FALSE at the end of the stream.
  bool DecodeNext() {
    for (;;) {
      const int rc = avcodec_receive_frame(m_codec, m_pending);
      if (rc == 0) {
        m_nPendingSerial = ++m_nDecoded;
        m_dPendingSeconds = SecondsOf(m_pending);
        m_dLastSeconds = m_dPendingSeconds;
        return true;
      }
      if (rc != AVERROR(EAGAIN)) return false;  // drained, or broken
      if (m_bDrained) return false;
      const int read = av_read_frame(m_format, m_packet);
      if (read < 0) {
        m_bDrained = true;
        avcodec_send_packet(m_codec, nullptr);
        continue;
      }
      if (m_packet->stream_index == m_nStream) avcodec_send_packet(m_codec, m_packet);
      av_packet_unref(m_packet);
    }
  }

  void SeekTo(double seconds) {
    const int64_t ts = m_nStart + static_cast<int64_t>(std::floor(seconds / m_timeBase));
    av_seek_frame(m_format, m_nStream, ts, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m_codec);
    m_bDrained = false;
    m_bHaveCurrent = false;
    m_bHavePending = false;
  }

  // Makes m_current the last frame starting before `seconds` (within half a
  // source frame), with the frame after it decoded ahead in m_pending.
  bool Advance(double seconds) {
    const double target = seconds + m_dHalfFrame;
    if (m_bHaveCurrent) {
      const bool backwards = target < m_dCurrentSeconds;
      const bool farAhead = !m_bDrained && target > m_dCurrentSeconds + kSeekAheadSeconds;
      if (backwards || farAhead) SeekTo(seconds);
    }
    for (;;) {
      if (!m_bHavePending) {
        if (!DecodeNext()) break;
        m_bHavePending = true;
      }
      if (m_dPendingSeconds > target) break;
      std::swap(m_current, m_pending);
      m_nCurrentSerial = m_nPendingSerial;
      m_dCurrentSeconds = m_dPendingSeconds;
      m_bHaveCurrent = true;
      m_bHavePending = false;
    }
    // A stream whose first frame starts late shows that frame until then.
    return m_bHaveCurrent || m_bHavePending;
  }

  std::mutex m_mutex;
  std::string m_strPath;
  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_codec = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_current = nullptr;  // the frame shown last
  AVFrame* m_pending = nullptr;  // decoded ahead: the frame after it
  SwsContext* m_sws = nullptr;
  SwsContext* m_swsSmall = nullptr;  // the blurred copy: down ...
  SwsContext* m_swsLarge = nullptr;  // ... and up again
  SwsContext* m_swsOut = nullptr;    // a composed picture into another format
  ClipFit m_eFit = ClipFit::kStretch;
  double m_dFrameAspect = 4.0 / 3.0;  // the profile's display shape
  std::vector<uint8_t> m_canvas;      // composing when not 4:2:0 is asked for
  PaddedPicture m_small;              // the blurred copy before scaling up
  PaddedPicture m_part;               // a contained picture before it is copied in
  int m_nStream = -1;
  int64_t m_nStart = 0;
  double m_timeBase = 0.0;
  double m_dHalfFrame = 0.0;
  double m_dDuration = 0.0;
  double m_dFps = 25.0;
  int m_nProfileWidth = 0;
  int m_nProfileHeight = 0;
  double m_dCurrentSeconds = 0.0;
  double m_dPendingSeconds = 0.0;
  double m_dLastSeconds = 0.0;
  bool m_bHaveCurrent = false;
  bool m_bHavePending = false;
  bool m_bDrained = false;
  // The last picture handed out, converted, and what it was made from.
  uint64_t m_nDecoded = 0;  // frames decoded so far; a frame's serial
  uint64_t m_nCurrentSerial = 0;
  uint64_t m_nPendingSerial = 0;
  uint64_t m_nLastSerial = 0;   // the frame converted last
  uint64_t m_nShownSerial = 0;  // the frame in m_shownImage
  mlt_image_format m_shownFormat = mlt_image_none;
  int m_nShownWidth = 0;
  int m_nShownHeight = 0;
  std::vector<uint8_t> m_shownImage;
};

int GetImage(mlt_frame frame, uint8_t** buffer, mlt_image_format* format, int* width, int* height, int writable) {
  (void)writable;  // the image is the frame's own
  ClipDecoder* decoder = static_cast<ClipDecoder*>(mlt_frame_pop_service(frame));
  const int position = mlt_frame_pop_service_int(frame);
  if (*format != mlt_image_yuv422 && *format != mlt_image_rgb && *format != mlt_image_rgba) {
    *format = mlt_image_yuv420p;
  }
  if (*width <= 0 || *height <= 0) {
    *width = decoder->ProfileWidth();
    *height = decoder->ProfileHeight();
  }
  const int size = ImageSize(*format, *width, *height);
  uint8_t* image = static_cast<uint8_t*>(mlt_pool_alloc(size));
  if (image == nullptr) return 1;
  if (!decoder->Render(position / decoder->Fps(), image, *format, *width, *height)) {
    mlt_pool_release(image);
    return 1;
  }
  mlt_frame_set_image(frame, image, size, mlt_pool_release);
  mlt_properties props = MLT_FRAME_PROPERTIES(frame);
  mlt_properties_set_int(props, "format", *format);
  mlt_properties_set_int(props, "width", *width);
  mlt_properties_set_int(props, "height", *height);
  *buffer = image;
  return 0;
}

// A video clip's frames carry silence of whatever shape is asked for: the
// mixing and the encoder then always get complete sound.
int GetAudio(mlt_frame frame, void** buffer, mlt_audio_format* format, int* frequency, int* channels, int* samples) {
  const ClipDecoder* decoder = static_cast<const ClipDecoder*>(mlt_frame_pop_audio(frame));
  if (*format == mlt_audio_none) *format = mlt_audio_s16;
  if (*frequency <= 0) *frequency = 48000;
  if (*channels <= 0) *channels = 2;
  if (*samples <= 0) {
    *samples = mlt_audio_calculate_frame_samples(static_cast<float>(decoder->Fps()), *frequency,
                                                 mlt_frame_get_position(frame));
  }
  const int size = mlt_audio_format_size(*format, *samples, *channels);
  void* data = mlt_pool_alloc(size);
  if (data == nullptr) return 1;
  std::memset(data, *format == mlt_audio_u8 ? 0x80 : 0, static_cast<size_t>(size));
  SetFrameAudio(frame, data, size, *format, *frequency, *channels, *samples);
  *buffer = data;
  return 0;
}

int GetFrame(mlt_producer producer, mlt_frame_ptr frame, int index) {
  (void)index;
  *frame = mlt_frame_init(MLT_PRODUCER_SERVICE(producer));
  if (*frame == nullptr) return 1;
  const mlt_position position = mlt_producer_position(producer);
  mlt_frame_set_position(*frame, position);
  mlt_properties props = MLT_FRAME_PROPERTIES(*frame);
  mlt_properties_set_int(props, "progressive", 1);
  mlt_frame_push_service_int(*frame, static_cast<int>(position));
  mlt_frame_push_service(*frame, producer->child);
  mlt_frame_push_get_image(*frame, &GetImage);
  mlt_frame_push_audio(*frame, producer->child);
  mlt_frame_push_audio(*frame, reinterpret_cast<void*>(&GetAudio));
  mlt_producer_prepare_next(producer);
  return 0;
}

}  // namespace

mlt_producer NewVideoClipProducer(mlt_profile profile, const std::string& path, std::string* error, ClipFit fit) {
  auto* decoder = new ClipDecoder(fit);
  if (!decoder->Open(profile, path, error)) {
    delete decoder;
    return nullptr;
  }
  return WrapDecoder(profile, path, decoder, &GetFrame, error);
}

}  // namespace videoedit
