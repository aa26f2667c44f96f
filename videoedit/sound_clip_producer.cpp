#include "videoedit/sound_clip_producer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <mutex>
#include <vector>

#include "videoedit/decoder_producer.h"
#include "videoedit/picture_file.h"

namespace videoedit {

namespace {

// Going forward by more than this seeks instead of decoding through.
constexpr double kSeekAheadSeconds = 3.0;
// How much earlier than the sound wanted a seek lands.
constexpr double kSeekPrerollSeconds = 0.5;

// MLT's sample formats as FFmpeg's; `planar` says whether MLT lays the
// channels one after the other.
AVSampleFormat SampleFormatOf(mlt_audio_format format) {
  switch (format) {
    case mlt_audio_s16: return AV_SAMPLE_FMT_S16;
    case mlt_audio_s32: return AV_SAMPLE_FMT_S32P;
    case mlt_audio_float: return AV_SAMPLE_FMT_FLTP;
    case mlt_audio_s32le: return AV_SAMPLE_FMT_S32;
    case mlt_audio_u8: return AV_SAMPLE_FMT_U8;
    default: return AV_SAMPLE_FMT_FLT;  // mlt_audio_f32le
  }
}

class SoundDecoder;

// Like the video decoders, only the few used last stay open.
OpenDecoderList<SoundDecoder> g_open(4);

class SoundDecoder {
 public:
  friend class OpenDecoderList<SoundDecoder>;

  ~SoundDecoder() {
    g_open.Remove(this);
    CloseFile();
    if (m_fifo != nullptr) av_audio_fifo_free(m_fifo);
    FreeScratch();
  }

  // Reads what the file is and checks that its sound decodes; the file is
  // opened again when the first sound is wanted.
  bool Open(mlt_profile profile, const std::string& path, std::string* error) {
    m_dFps = mlt_profile_fps(profile);
    m_strPath = path;
    bool ok = OpenFile(error);
    if (ok) {
      AVFrame* frame = av_frame_alloc();
      ok = frame != nullptr && DecodeNext(frame);
      av_frame_free(&frame);
      if (!ok && error != nullptr) *error = "cannot decode " + path;
    }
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
    // Closed until its sound is wanted: it takes no place among the open.
    g_open.Remove(this);
    return ok;
  }

  double Duration() const { return m_dDuration; }
  double Fps() const { return m_dFps; }

  // The sound of the timeline frame `position` of the clip into `buffer`,
  // laid out as MLT's `format`: `samples` samples of `channels` channels at
  // `frequency`.
  bool Render(int64_t position, uint8_t* buffer, mlt_audio_format format, int frequency, int channels,
              int samples) {
    g_open.CloseBeyondLimit(this);
    std::lock_guard<std::mutex> lock(m_mutex);
    const AVSampleFormat target = SampleFormatOf(format);
    const bool sameShape = m_fifo != nullptr && target == m_target && frequency == m_nFrequency &&
                           channels == m_nChannels;
    // Frames in order continue where the last one ended (their sample
    // counts may differ from the arithmetic's by one); any other frame
    // starts where its position falls.
    const float fps = static_cast<float>(m_dFps);
    const int64_t start = sameShape && position == m_nLastPosition + 1
                              ? m_nNextSample
                              : mlt_audio_calculate_samples_to_position(fps, frequency, position);
    m_nLastPosition = position;
    m_nNextSample = start + samples;
    if (!sameShape && !Reshape(target, frequency, channels)) return false;
    if (m_format == nullptr && !OpenFile(nullptr)) {
      CloseFile();
      return false;
    }
    const int64_t buffered = av_audio_fifo_size(m_fifo);
    if (!m_bPlaced || start < m_nFifoStart ||
        start > m_nFifoStart + buffered + static_cast<int64_t>(kSeekAheadSeconds * frequency)) {
      if (!Restart(start)) return false;
    }
    if (!Fill(start, start + samples)) return false;

    uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
    const bool planar = av_sample_fmt_is_planar(target) != 0;
    const int bytes = av_get_bytes_per_sample(target);
    for (int c = 0; c < (planar ? std::min(channels, AV_NUM_DATA_POINTERS) : 1); ++c) {
      planes[c] = buffer + static_cast<size_t>(c) * samples * bytes;
    }
    int got = 0;
    if (m_nFifoStart == start) {
      got = av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(planes), samples);
      if (got < 0) return false;
      m_nFifoStart += got;
    }
    // Past the end: silence.
    if (got < samples) av_samples_set_silence(planes, got, samples - got, channels, target);
    return true;
  }

 private:
  bool OpenFile(std::string* error) {
    const std::string& path = m_strPath;
    auto fail = [&](const std::string& why) {
      if (error != nullptr) *error = why + path;
      return false;
    };
    if (!OpenStreamDecoder(path, AVMEDIA_TYPE_AUDIO, 1, "no sound in ", &m_format, &m_codec, &m_nStream, error)) {
      return false;
    }
    AVStream* stream = m_format->streams[m_nStream];
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_frame == nullptr || m_packet == nullptr) return fail("out of memory reading ");
    m_timeBase = av_q2d(stream->time_base);
    m_nStart = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    m_bDrained = false;
    m_bEnded = false;
    m_bPlaced = false;
    m_bFresh = true;
    g_open.PutFirst(this);
    return true;
  }

  void CloseFile() {
    swr_free(&m_swr);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
    m_bPlaced = false;
  }


  // The conversion buffer, laid out for the shape asked for.
  void FreeScratch() {
    if (m_scratch != nullptr) av_freep(&m_scratch[0]);
    av_freep(&m_scratch);
    m_nScratchSamples = 0;
  }

  bool Reshape(AVSampleFormat target, int frequency, int channels) {
    if (frequency <= 0 || channels <= 0 || channels > AV_NUM_DATA_POINTERS) return false;
    if (m_fifo != nullptr) av_audio_fifo_free(m_fifo);
    m_fifo = av_audio_fifo_alloc(target, channels, frequency / 10);
    if (m_fifo == nullptr) return false;
    m_target = target;
    m_nFrequency = frequency;
    m_nChannels = channels;
    FreeScratch();
    swr_free(&m_swr);
    m_bPlaced = false;
    return true;
  }

  // Decodes the next frame of the sound into `frame`. FALSE at the end.
  bool DecodeNext(AVFrame* frame) {
    for (;;) {
      const int rc = avcodec_receive_frame(m_codec, frame);
      if (rc == 0) return true;
      if (rc != AVERROR(EAGAIN)) return false;  // drained, or broken
      if (m_bDrained) return false;
      if (av_read_frame(m_format, m_packet) < 0) {
        m_bDrained = true;
        avcodec_send_packet(m_codec, nullptr);
        continue;
      }
      if (m_packet->stream_index == m_nStream) avcodec_send_packet(m_codec, m_packet);
      av_packet_unref(m_packet);
    }
  }

  // Goes back (or far ahead) so that decoding continues at `sample`. From
  // the very start the sound begins at sample 0 whatever its time stamps
  // say (as on the first pass); elsewhere the first decoded frame's time
  // places it.
  bool Restart(int64_t sample) {
    if (!m_bFresh || sample > 0) {
      // Decoders such as MP3's need a few frames after a seek before their
      // sound is right: decoding starts a little earlier and drops them.
      const double seconds = std::max(0.0, static_cast<double>(sample) / m_nFrequency - kSeekPrerollSeconds);
      const int64_t ts = m_nStart + static_cast<int64_t>(std::floor(seconds / m_timeBase));
      if (av_seek_frame(m_format, m_nStream, sample == 0 ? m_nStart : ts, AVSEEK_FLAG_BACKWARD) < 0 &&
          av_seek_frame(m_format, m_nStream, m_nStart, AVSEEK_FLAG_BACKWARD) < 0) {
        return false;
      }
      avcodec_flush_buffers(m_codec);
    }
    m_bFresh = false;
    m_bDrained = false;
    m_bEnded = false;
    swr_free(&m_swr);
    av_audio_fifo_reset(m_fifo);
    m_bPlaced = sample == 0;
    m_nFifoStart = 0;
    m_nTarget = sample;
    return true;
  }

  bool MakeResampler(const AVFrame* frame) {
    AVChannelLayout in{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame->ch_layout) == 0) {
      av_channel_layout_default(&in, std::max(1, frame->ch_layout.nb_channels));
    } else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0) {
      return false;
    }
    AVChannelLayout out{};
    av_channel_layout_default(&out, m_nChannels);
    const int rc = swr_alloc_set_opts2(&m_swr, &out, m_target, m_nFrequency, &in,
                                       static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    m_nSwrRate = frame->sample_rate;
    m_nSwrFormat = frame->format;
    m_nSwrChannels = frame->ch_layout.nb_channels;
    return rc >= 0 && swr_init(m_swr) >= 0;
  }

  // Converts `frame` (null: what the resampler still holds) into the fifo.
  bool Convert(const AVFrame* frame) {
    if (frame != nullptr && (m_swr == nullptr || frame->sample_rate != m_nSwrRate || frame->format != m_nSwrFormat ||
                             frame->ch_layout.nb_channels != m_nSwrChannels)) {
      swr_free(&m_swr);
      if (!MakeResampler(frame)) return false;
    }
    if (m_swr == nullptr) return true;
    const int room = swr_get_out_samples(m_swr, frame != nullptr ? frame->nb_samples : 0);
    if (room <= 0) return true;
    if (room > m_nScratchSamples) {
      FreeScratch();
      if (av_samples_alloc_array_and_samples(&m_scratch, nullptr, m_nChannels, room, m_target, 0) < 0) return false;
      m_nScratchSamples = room;
    }
    const uint8_t** input = frame != nullptr ? const_cast<const uint8_t**>(frame->extended_data) : nullptr;
    const int made = swr_convert(m_swr, m_scratch, room, input, frame != nullptr ? frame->nb_samples : 0);
    if (made < 0) return false;
    return made == 0 || av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(m_scratch), made) == made;
  }

  // Decodes until the fifo holds [from, to) or the sound ends, dropping
  // what lies before `from`.
  bool Fill(int64_t from, int64_t to) {
    for (;;) {
      const int64_t size = av_audio_fifo_size(m_fifo);
      if (m_bPlaced && m_nFifoStart < from) {
        const int drop = static_cast<int>(std::min<int64_t>(size, from - m_nFifoStart));
        av_audio_fifo_drain(m_fifo, drop);
        m_nFifoStart += drop;
        if (m_nFifoStart < from && m_bEnded) m_nFifoStart = from;  // nothing left to drop
      }
      if (m_bPlaced && m_nFifoStart + av_audio_fifo_size(m_fifo) >= to) return true;
      if (m_bEnded) {
        if (!m_bPlaced) {
          // Nothing decoded after the seek: silence from here on.
          m_bPlaced = true;
          m_nFifoStart = from;
        }
        return true;
      }
      if (!DecodeNext(m_frame)) {
        m_bEnded = true;
        if (!Convert(nullptr)) return false;
        continue;
      }
      if (!m_bPlaced) {
        // After a seek: where this frame lies; a gap before it is silence.
        int64_t ts = m_frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) ts = m_frame->pts;
        int64_t at = m_nTarget;
        if (ts != AV_NOPTS_VALUE) at = std::llround(static_cast<double>(ts - m_nStart) * m_timeBase * m_nFrequency);
        m_nFifoStart = std::min(at, m_nTarget);
        if (at > m_nTarget) {
          const int gap = static_cast<int>(std::min<int64_t>(at - m_nTarget, m_nFrequency));
          if (av_audio_fifo_realloc(m_fifo, av_audio_fifo_size(m_fifo) + gap) < 0) return false;
          std::vector<uint8_t> silence(static_cast<size_t>(gap) * m_nChannels * av_get_bytes_per_sample(m_target));
          uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
          av_samples_fill_arrays(planes, nullptr, silence.data(), m_nChannels, gap, m_target, 1);
          av_samples_set_silence(planes, 0, gap, m_nChannels, m_target);
          av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(planes), gap);
          m_nFifoStart = at - gap;
        }
        m_bPlaced = true;
      }
      const bool ok = Convert(m_frame);
      av_frame_unref(m_frame);
      if (!ok) return false;
    }
  }

  std::mutex m_mutex;
  std::string m_strPath;
  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_codec = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_frame = nullptr;
  SwrContext* m_swr = nullptr;
  int m_nSwrRate = 0;
  int m_nSwrFormat = -1;
  int m_nSwrChannels = 0;
  AVAudioFifo* m_fifo = nullptr;  // converted sound from m_nFifoStart on
  uint8_t** m_scratch = nullptr;
  int m_nScratchSamples = 0;
  AVSampleFormat m_target = AV_SAMPLE_FMT_NONE;
  int m_nFrequency = 0;
  int m_nChannels = 0;
  int m_nStream = -1;
  int64_t m_nStart = 0;
  double m_timeBase = 0.0;
  double m_dDuration = 0.0;
  double m_dFps = 25.0;
  int64_t m_nFifoStart = 0;     // output sample of the fifo's first sample
  int64_t m_nTarget = 0;        // where decoding should start after a seek
  int64_t m_nLastPosition = -2;
  int64_t m_nNextSample = 0;
  bool m_bPlaced = false;       // m_nFifoStart known
  bool m_bFresh = true;         // the file is at its start, nothing decoded
  bool m_bDrained = false;      // no packets left
  bool m_bEnded = false;        // nothing left to decode
};

int GetAudio(mlt_frame frame, void** buffer, mlt_audio_format* format, int* frequency, int* channels, int* samples) {
  SoundDecoder* decoder = static_cast<SoundDecoder*>(mlt_frame_pop_audio(frame));
  const int64_t position = reinterpret_cast<intptr_t>(mlt_frame_pop_audio(frame));
  if (*format != mlt_audio_s16 && *format != mlt_audio_s32 && *format != mlt_audio_float &&
      *format != mlt_audio_s32le && *format != mlt_audio_u8) {
    *format = mlt_audio_f32le;
  }
  if (*frequency <= 0) *frequency = 48000;
  if (*channels <= 0) *channels = 2;
  if (*samples <= 0) {
    *samples = mlt_audio_calculate_frame_samples(static_cast<float>(decoder->Fps()), *frequency, position);
  }
  const int size = mlt_audio_format_size(*format, *samples, *channels);
  uint8_t* data = static_cast<uint8_t*>(mlt_pool_alloc(size));
  if (data == nullptr) return 1;
  if (!decoder->Render(position, data, *format, *frequency, *channels, *samples)) {
    mlt_pool_release(data);
    return 1;
  }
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
  // The clip's own frame, carried on the stack: the playlists renumber
  // the frame for the timeline.
  mlt_frame_push_audio(*frame, reinterpret_cast<void*>(static_cast<intptr_t>(position)));
  mlt_frame_push_audio(*frame, producer->child);
  mlt_frame_push_audio(*frame, reinterpret_cast<void*>(&GetAudio));
  mlt_producer_prepare_next(producer);
  return 0;
}

}  // namespace

mlt_producer NewSoundClipProducer(mlt_profile profile, const std::string& path, std::string* error) {
  auto* decoder = new SoundDecoder();
  if (!decoder->Open(profile, path, error)) {
    delete decoder;
    return nullptr;
  }
  return WrapDecoder(profile, path, decoder, &GetFrame, error);
}

}  // namespace videoedit
