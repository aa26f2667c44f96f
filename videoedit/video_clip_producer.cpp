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

  ~ClipDecoder() {
    g_open.Remove(this);
    CloseFile();
    sws_freeContext(m_sws);
  }

  // Reads what the clip is and checks that its pictures decode (a file
  // that does not is refused now rather than rendered black); the file is
  // opened again when its first picture is wanted.
  bool Open(mlt_profile profile, const std::string& path, std::string* error) {
    m_dFps = mlt_profile_fps(profile);
    m_nProfileWidth = profile->width;
    m_nProfileHeight = profile->height;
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
    const AVPixelFormat target = PixelFormatOf(format);
    m_sws = sws_getCachedContext(m_sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
                                 height, target, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (m_sws == nullptr) return false;
    uint8_t* planes[4] = {};
    int strides[4] = {};
    ImagePlanes(format, width, height, image, planes, strides);
    if (sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, planes, strides) != height) return false;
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

mlt_producer NewVideoClipProducer(mlt_profile profile, const std::string& path, std::string* error) {
  auto* decoder = new ClipDecoder();
  if (!decoder->Open(profile, path, error)) {
    delete decoder;
    return nullptr;
  }
  return WrapDecoder(profile, path, decoder, &GetFrame, error);
}

}  // namespace videoedit
