// Writes an export's frames into a file with FFmpeg's encoders and muxers:
// pictures in 4:2:0, the encoder's own format, in frames the caller fills
// and reuses; sound as interleaved float stereo, cut into the audio
// encoder's frame size. The encoders' thread counts are fixed by the
// encoding, so the same frames always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "videoedit/output_formats.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace videoedit {

struct EncoderSettings {
  const OutputEncoding* pEncoding = nullptr;
  int nWidth = 0;
  int nHeight = 0;
  int nFpsNum = 25;
  int nFpsDen = 1;
  int nSarNum = 1;
  int nSarDen = 1;
};

class FrameEncoder {
 public:
  FrameEncoder() = default;
  ~FrameEncoder();
  FrameEncoder(const FrameEncoder&) = delete;
  FrameEncoder& operator=(const FrameEncoder&) = delete;

  // Creates the file and writes its header. FALSE (with *error) when an
  // encoder or the muxer refuses the settings or the file cannot be made.
  // Messages name the file `shownPath` (when given) instead of `path`.
  bool Open(const std::string& path, const EncoderSettings& settings, std::string* error,
            const std::string& shownPath = std::string());
  int SampleRate() const;
  int Channels() const { return kChannels; }

  // A picture in the encoder's format and size for the caller to fill
  // (after av_frame_make_writable) and pass to WritePicture, any number of
  // times; the caller frees it (av_frame_free). Null when out of memory.
  AVFrame* NewPicture() const;
  bool WritePicture(AVFrame* picture);
  // Interleaved stereo samples (float, full scale 1), any count.
  bool WriteSound(const float* samples, int count);
  // Flushes both encoders and completes the file.
  bool Finish();

  const std::string& Error() const { return m_strError; }

 private:
  static constexpr int kChannels = 2;
  bool OpenVideo(const EncoderSettings& settings);
  bool OpenAudio(const EncoderSettings& settings);
  bool Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
  bool EncodeSoundFrame(int samples);
  bool Fail(const std::string& why);
  bool FailWriting(int averror);

  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_video = nullptr;
  AVCodecContext* m_audio = nullptr;
  AVStream* m_videoStream = nullptr;
  AVStream* m_audioStream = nullptr;
  AVFrame* m_sound = nullptr;
  AVPacket* m_packet = nullptr;
  int64_t m_nPictures = 0;
  int64_t m_nSamplesSent = 0;
  std::vector<float> m_pendingSound;  // interleaved, less than a frame
  bool m_bHeaderWritten = false;
  bool m_bFileOpen = false;
  std::string m_strError;
  std::string m_strShownPath;
};

}  // namespace videoedit
