/*
 * Turns a caller's pictures and sound into one finished media file through FFmpeg. Open sets up
 * the muxer and both encoders, then creates the file and writes its header; WritePicture and
 * WriteSound follow, and Finish flushes and completes the file. Pictures and sound meet in Send,
 * which moves packets from an encoder to the muxer. Time comes from two running counts, pictures
 * and samples, so the caller must deliver both without gaps and in order. The first failure's text
 * is kept and returned through Error.
 */
#include "videoedit/frame_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace videoedit {

namespace {

// The muxers' usual lead of the system clock over the first packets, as
// FFmpeg's command line sets it.
constexpr int kMuxDelayMicroseconds = 700000;
constexpr int kMuxPreloadMicroseconds = 500000;

// The first sample format of the encoder that sound is converted into here.
AVSampleFormat ChooseSampleFormat(const AVCodec* codec) {
  // An encoder without a list gets S16. Otherwise the encoder's own order decides: a list of S32,
  // FLTP, S16 gives FLTP, the first one ConvertSound can fill.
  if (codec->sample_fmts == nullptr) return AV_SAMPLE_FMT_S16;
  for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
    if (*f == AV_SAMPLE_FMT_S16 || *f == AV_SAMPLE_FMT_S16P || *f == AV_SAMPLE_FMT_FLT || *f == AV_SAMPLE_FMT_FLTP) {
      return *f;
    }
  }
  return AV_SAMPLE_FMT_NONE;
}

int16_t ToS16(float v) {
  // Full scale 1 maps to 32768, one more than int16_t holds, so the limits are tested before the
  // cast: 1.0 becomes 32767, -1.0 becomes -32768 and 0.5 becomes 16384.
  const float scaled = v * 32768.0f;
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return static_cast<int16_t>(std::lrintf(scaled));
}

// Interleaved float samples into a frame of the encoder's format.
void ConvertSound(const float* in, int count, int channels, AVFrame* frame) {
  // Packed formats keep all channels in data[0], planar ones have a plane per channel. For stereo,
  // sample 3 of the right channel is read from in[3 * 2 + 1], which is in[7]. The default branch
  // relies on ChooseSampleFormat letting no fifth format through.
  switch (static_cast<AVSampleFormat>(frame->format)) {
    case AV_SAMPLE_FMT_S16: {
      int16_t* out = reinterpret_cast<int16_t*>(frame->data[0]);
      for (int i = 0; i < count * channels; ++i) out[i] = ToS16(in[i]);
      break;
    }
    case AV_SAMPLE_FMT_S16P:
      for (int c = 0; c < channels; ++c) {
        int16_t* out = reinterpret_cast<int16_t*>(frame->data[c]);
        for (int i = 0; i < count; ++i) out[i] = ToS16(in[i * channels + c]);
      }
      break;
    case AV_SAMPLE_FMT_FLT:
      std::memcpy(frame->data[0], in, sizeof(float) * static_cast<size_t>(count) * channels);
      break;
    default:  // AV_SAMPLE_FMT_FLTP
      for (int c = 0; c < channels; ++c) {
        float* out = reinterpret_cast<float*>(frame->data[c]);
        for (int i = 0; i < count; ++i) out[i] = in[i * channels + c];
      }
      break;
  }
}

}  // namespace

FrameEncoder::~FrameEncoder() {
  av_frame_free(&m_sound);
  av_packet_free(&m_packet);
  avcodec_free_context(&m_video);
  avcodec_free_context(&m_audio);
  if (m_format != nullptr) {
    // avformat_free_context frees the streams but does not close the file, so that comes first. A
    // file given up before Finish is closed without a trailer.
    if (m_bFileOpen) avio_closep(&m_format->pb);
    avformat_free_context(m_format);
  }
}

bool FrameEncoder::Fail(const std::string& why) {
  // Later failures are often consequences of the first, so they don't replace its message.
  // Returning false lets callers fail in one statement.
  if (m_strError.empty()) m_strError = why;
  return false;
}

// "cannot write FILE: No space left on device".
bool FrameEncoder::FailWriting(int averror) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(averror, text, sizeof text);
  return Fail("cannot write " + m_strShownPath + ": " + text);
}

// 0 until OpenAudio has made the sound encoder.
int FrameEncoder::SampleRate() const { return m_audio != nullptr ? m_audio->sample_rate : 0; }

bool FrameEncoder::OpenVideo(const EncoderSettings& s) {
  const OutputEncoding& e = *s.pEncoding;
  const AVCodec* codec = avcodec_find_encoder_by_name(e.pszVideoCodec);
  if (codec == nullptr) return Fail(std::string("no encoder ") + e.pszVideoCodec);
  m_video = avcodec_alloc_context3(codec);
  if (m_video == nullptr) return Fail("out of memory");
  m_video->width = s.nWidth;
  m_video->height = s.nHeight;
  // One tick is one picture, so the picture number serves as its timestamp: at 25/1, picture 50
  // lies at 2 seconds.
  m_video->time_base = AVRational{s.nFpsDen, s.nFpsNum};
  m_video->framerate = AVRational{s.nFpsNum, s.nFpsDen};
  m_video->sample_aspect_ratio = AVRational{s.nSarNum, s.nSarDen};
  m_video->pix_fmt = AV_PIX_FMT_YUV420P;
  // A zero in the encoding leaves the encoder's default in place.
  if (e.nVideoBitrate > 0) m_video->bit_rate = e.nVideoBitrate;
  if (e.nVideoMaxRate > 0) m_video->rc_max_rate = e.nVideoMaxRate;
  if (e.nVideoMinRate > 0) m_video->rc_min_rate = e.nVideoMinRate;
  if (e.nVideoBufferSize > 0) m_video->rc_buffer_size = e.nVideoBufferSize;
  m_video->gop_size = e.nGopSize;
  // A fixed count: the MPEG encoders' slices would depend on it, and
  // x264 gives the same bytes only for the same count.
  m_video->thread_count = e.nVideoThreads;
  // The tag must have exactly four characters; MKTAG puts the first into the lowest byte. Any
  // other length leaves the encoder's own tag.
  if (e.pszVideoTag != nullptr && std::strlen(e.pszVideoTag) == 4) {
    const char* t = e.pszVideoTag;
    m_video->codec_tag = MKTAG(t[0], t[1], t[2], t[3]);
  }
  // Such containers keep the codec headers once for the whole file instead of in the stream. The
  // flag must be set before avcodec_open2, which produces those headers.
  if ((m_format->oformat->flags & AVFMT_GLOBALHEADER) != 0) m_video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (e.bScanOffset) av_opt_set_int(m_video->priv_data, "scan_offset", 1, 0);
  AVDictionary* options = nullptr;
  if (e.pszVideoOptions != nullptr) av_dict_parse_string(&options, e.pszVideoOptions, "=", ":", 0);
  const bool opened = avcodec_open2(m_video, codec, &options) >= 0;
  // avcodec_open2 leaves the options it did not recognize in the dictionary. A leftover counts as
  // a refusal, so a misspelled option cannot pass unnoticed.
  const bool allTaken = av_dict_count(options) == 0;
  av_dict_free(&options);
  if (!opened || !allTaken) return Fail(std::string("the encoder ") + e.pszVideoCodec + " refused the settings");
  m_videoStream = avformat_new_stream(m_format, nullptr);
  // Copied only after the encoder is open, because opening fills in parameters such as the codec
  // headers.
  if (m_videoStream == nullptr || avcodec_parameters_from_context(m_videoStream->codecpar, m_video) < 0) {
    return Fail("cannot add the video stream");
  }
  // A wish only: avformat_write_header may choose another time base, which is why Send rescales
  // every packet.
  m_videoStream->time_base = m_video->time_base;
  m_videoStream->avg_frame_rate = m_video->framerate;
  m_videoStream->sample_aspect_ratio = m_video->sample_aspect_ratio;
  return true;
}

bool FrameEncoder::OpenAudio(const EncoderSettings& s) {
  const OutputEncoding& e = *s.pEncoding;
  const AVCodec* codec = avcodec_find_encoder_by_name(e.pszAudioCodec);
  if (codec == nullptr) return Fail(std::string("no encoder ") + e.pszAudioCodec);
  const AVSampleFormat format = ChooseSampleFormat(codec);
  if (format == AV_SAMPLE_FMT_NONE) return Fail(std::string("no usable sample format for ") + e.pszAudioCodec);
  m_audio = avcodec_alloc_context3(codec);
  if (m_audio == nullptr) return Fail("out of memory");
  m_audio->sample_fmt = format;
  m_audio->sample_rate = e.nSampleRate;
  av_channel_layout_default(&m_audio->ch_layout, kChannels);
  m_audio->bit_rate = e.nAudioBitrate;
  // One tick is one sample per channel, matching the count in m_nSamplesSent.
  m_audio->time_base = AVRational{1, e.nSampleRate};
  m_audio->thread_count = 1;
  if ((m_format->oformat->flags & AVFMT_GLOBALHEADER) != 0) m_audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(m_audio, codec, nullptr) < 0)
    return Fail(std::string("the encoder ") + e.pszAudioCodec + " refused the settings");
  m_audioStream = avformat_new_stream(m_format, nullptr);
  if (m_audioStream == nullptr || avcodec_parameters_from_context(m_audioStream->codecpar, m_audio) < 0) {
    return Fail("cannot add the audio stream");
  }
  m_audioStream->time_base = m_audio->time_base;
  // One frame is reused for all sound; its buffer is sized here for the largest frame sent later.
  m_sound = av_frame_alloc();
  if (m_sound == nullptr) return Fail("out of memory");
  m_sound->format = format;
  m_sound->sample_rate = m_audio->sample_rate;
  if (av_channel_layout_copy(&m_sound->ch_layout, &m_audio->ch_layout) < 0) return Fail("out of memory");
  // Encoders that take any size get a video frame's worth at a time.
  m_sound->nb_samples = m_audio->frame_size > 0 ? m_audio->frame_size : e.nSampleRate / 10;
  // For an encoder without a fixed frame size, a rate of 48000 gives a buffer of 4800 samples.
  if (av_frame_get_buffer(m_sound, 0) < 0) return Fail("out of memory");
  return true;
}

bool FrameEncoder::Open(const std::string& path, const EncoderSettings& s, std::string* error,
                        const std::string& shownPath) {
  m_strShownPath = shownPath.empty() ? path : shownPath;
  const OutputEncoding& e = *s.pEncoding;
  bool ok = avformat_alloc_output_context2(&m_format, nullptr, e.pszMuxer, path.c_str()) >= 0 && m_format != nullptr;
  if (!ok) Fail(std::string("no muxer ") + e.pszMuxer);
  m_packet = ok ? av_packet_alloc() : nullptr;
  // Both encoders open before the file is created, so settings they refuse leave an existing file
  // at this path untouched. The order also makes the video stream the first in the file.
  ok = ok && m_packet != nullptr && OpenVideo(s) && OpenAudio(s);
  if (ok) {
    m_format->max_delay = kMuxDelayMicroseconds;
    const int opened = avio_open(&m_format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (opened < 0) {
      ok = FailWriting(opened);
    } else {
      m_bFileOpen = true;
    }
  }
  if (ok) {
    AVDictionary* options = nullptr;
    if (e.nMuxRate > 0) av_dict_set_int(&options, "muxrate", e.nMuxRate, 0);
    if (e.nPacketSize > 0) av_dict_set_int(&options, "packetsize", e.nPacketSize, 0);
    // Offered to every muxer. One that lacks the option leaves it in the dictionary, and unlike in
    // OpenVideo leftovers are ignored here. The encoding's own muxer options are parsed last and
    // so override the values set above.
    av_dict_set_int(&options, "preload", kMuxPreloadMicroseconds, 0);
    if (e.pszMuxerOptions != nullptr) av_dict_parse_string(&options, e.pszMuxerOptions, "=", ":", 0);
    const int written = avformat_write_header(m_format, &options);
    ok = written >= 0;
    av_dict_free(&options);
    // An input/output error, such as a full disk, is recorded first; the general message below
    // then has no effect, as Fail keeps the first.
    if (!ok && m_format->pb->error < 0) FailWriting(m_format->pb->error);
    if (!ok) Fail(std::string("the muxer ") + e.pszMuxer + " refused the settings");
    m_bHeaderWritten = ok;
  }
  if (!ok && error != nullptr) *error = m_strError;
  return ok;
}

bool FrameEncoder::Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
  // A null frame starts the flush. The loop below empties the encoder after each frame, so it is
  // ready to accept the next one.
  if (avcodec_send_frame(codec, frame) < 0) return Fail("encoding failed");
  for (;;) {
    const int rc = avcodec_receive_packet(codec, m_packet);
    // EAGAIN means the encoder wants more input, EOF that a flush is complete. One frame may yield
    // no packet or several, as encoders can hold pictures back.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return Fail("encoding failed");
    // From the encoder's ticks to the stream's: with 1/25 and 1/90000, timestamp 2 becomes 7200.
    av_packet_rescale_ts(m_packet, codec->time_base, stream->time_base);
    m_packet->stream_index = stream->index;
    // The muxer orders the packets of both streams by time and takes over the packet's data,
    // leaving m_packet blank for the next round.
    const int written = av_interleaved_write_frame(m_format, m_packet);
    if (written < 0) return FailWriting(written);
  }
}

AVFrame* FrameEncoder::NewPicture() const {
  AVFrame* picture = av_frame_alloc();
  if (picture == nullptr) return nullptr;
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = m_video->width;
  picture->height = m_video->height;
  // av_frame_free also sets the pointer to null, so a failed allocation returns null.
  if (av_frame_get_buffer(picture, 0) < 0) av_frame_free(&picture);
  return picture;
}

bool FrameEncoder::WritePicture(AVFrame* picture) {
  // Overwrites any timestamp from an earlier use of the same frame. The encoder may keep a
  // reference to the picture after this call, hence the caller's av_frame_make_writable before
  // refilling it.
  picture->pts = m_nPictures++;
  return Send(m_video, m_videoStream, picture);
}

bool FrameEncoder::EncodeSoundFrame(int samples) {
  m_sound->nb_samples = samples;
  m_sound->pts = m_nSamplesSent;
  m_nSamplesSent += samples;
  return Send(m_audio, m_audioStream, m_sound);
}

// Cuts the input into encoder frames and keeps the rest for the next call. With frames of 1152 and
// calls of 1920 samples, the first call sends 1152 and keeps 768; the second adds 384 to complete
// a frame, sends 1152 directly and keeps 384.
bool FrameEncoder::WriteSound(const float* samples, int count) {
  const int frameSize = m_audio->frame_size > 0 ? m_audio->frame_size : m_sound->nb_samples;
  int used = 0;
  while (used < count) {
    const int pending = static_cast<int>(m_pendingSound.size() / kChannels);
    // The pending sound is always shorter than a frame, so at least one sample is taken and the
    // loop ends.
    const int take = std::min(count - used, frameSize - pending);
    if (pending == 0 && take == frameSize) {
      // A whole frame straight from the input.
      if (av_frame_make_writable(m_sound) < 0) return Fail("out of memory");
      ConvertSound(samples + static_cast<size_t>(used) * kChannels, take, kChannels, m_sound);
      if (!EncodeSoundFrame(frameSize)) return false;
    } else {
      m_pendingSound.insert(m_pendingSound.end(), samples + static_cast<size_t>(used) * kChannels,
                            samples + static_cast<size_t>(used + take) * kChannels);
      if (pending + take == frameSize) {
        // The encoder may still hold the previous sound, so the buffer is made exclusive before it
        // is overwritten.
        if (av_frame_make_writable(m_sound) < 0) return Fail("out of memory");
        ConvertSound(m_pendingSound.data(), frameSize, kChannels, m_sound);
        m_pendingSound.clear();
        if (!EncodeSoundFrame(frameSize)) return false;
      }
    }
    used += take;
  }
  return true;
}

bool FrameEncoder::Finish() {
  if (!m_bHeaderWritten) return Fail("the file was not started");
  if (!m_pendingSound.empty()) {
    // The last sound frame, filled up with silence when the encoder only
    // takes whole frames.
    const int pending = static_cast<int>(m_pendingSound.size() / kChannels);
    const bool variable = (m_audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0;
    const int frameSize = m_audio->frame_size > 0 && !variable ? m_audio->frame_size : pending;
    // With 384 samples pending and fixed frames of 1152, 768 samples of silence are added. An
    // encoder with variable frames gets the 384 as they are.
    m_pendingSound.resize(static_cast<size_t>(frameSize) * kChannels, 0.0f);
    if (av_frame_make_writable(m_sound) < 0) return Fail("out of memory");
    ConvertSound(m_pendingSound.data(), frameSize, kChannels, m_sound);
    m_pendingSound.clear();
    if (!EncodeSoundFrame(frameSize)) return false;
  }
  // Must come before the trailer, since the encoders may still hold packets that belong in the
  // file.
  if (!Send(m_video, m_videoStream, nullptr) || !Send(m_audio, m_audioStream, nullptr)) return false;
  const int trailer = av_write_trailer(m_format);
  if (trailer < 0) return FailWriting(trailer);
  // A second Finish is refused from here on.
  m_bHeaderWritten = false;
  // Closing writes out what is still buffered, so its result also decides whether the file is
  // complete.
  const int closed = avio_closep(&m_format->pb);
  if (closed < 0) return FailWriting(closed);
  m_bFileOpen = false;
  return true;
}

}  // namespace videoedit
