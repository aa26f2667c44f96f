#include "videoedit/sound_clip_producer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "videoedit/mlt_runtime.h"
#include "videoedit/tests/media_check.h"

namespace videoedit {
namespace {

using videoedit_test::Fixture;

constexpr int kRate = 44100;
constexpr int kFrameSamples = kRate / 25;

class SoundClipProducerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_runtime.IsValid());
    m_profile = mlt_profile_init(nullptr);
    ASSERT_NE(m_profile, nullptr);
    m_profile->frame_rate_num = 25;
    m_profile->frame_rate_den = 1;
  }
  void TearDown() override {
    if (m_producer != nullptr) mlt_producer_close(m_producer);
    if (m_profile != nullptr) mlt_profile_close(m_profile);
  }

  void Open(const char* name) {
    std::string error;
    m_producer = NewSoundClipProducer(m_profile, Fixture(name), &error);
    ASSERT_NE(m_producer, nullptr) << error;
  }

  // The sound of the clip's frame `position` as interleaved float, asked
  // for in `format`; empty when none came.
  std::vector<float> SoundAt(int position, mlt_audio_format format = mlt_audio_f32le, int channels = 2,
                             int frequency = kRate, int samples = kFrameSamples) {
    mlt_producer_seek(m_producer, position);
    mlt_frame frame = nullptr;
    std::vector<float> out;
    if (mlt_service_get_frame(MLT_PRODUCER_SERVICE(m_producer), &frame, 0) != 0 || frame == nullptr) return out;
    void* data = nullptr;
    mlt_audio_format got = format;
    if (mlt_frame_get_audio(frame, &data, &got, &frequency, &channels, &samples) == 0 && data != nullptr &&
        got == format) {
      out.resize(static_cast<size_t>(samples) * channels);
      for (int s = 0; s < samples; ++s) {
        for (int c = 0; c < channels; ++c) {
          const size_t interleaved = static_cast<size_t>(s) * channels + c;
          const size_t planar = static_cast<size_t>(c) * samples + s;
          switch (format) {
            case mlt_audio_s16: out[interleaved] = static_cast<int16_t*>(data)[interleaved] / 32768.0f; break;
            case mlt_audio_float: out[interleaved] = static_cast<float*>(data)[planar]; break;
            case mlt_audio_s32:
              out[interleaved] = static_cast<float>(static_cast<int32_t*>(data)[planar] / 2147483648.0);
              break;
            default: out[interleaved] = static_cast<float*>(data)[interleaved]; break;
          }
        }
      }
    }
    mlt_frame_close(frame);
    return out;
  }

  // Frames [from, to) one after the other, joined.
  std::vector<float> Run(int from, int to) {
    std::vector<float> all;
    for (int p = from; p < to; ++p) {
      const std::vector<float> part = SoundAt(p);
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }

  MltRuntimeRef m_runtime;
  mlt_profile m_profile = nullptr;
  mlt_producer m_producer = nullptr;
};

double Rms(const std::vector<float>& v, size_t from = 0, size_t count = SIZE_MAX) {
  double sum = 0.0;
  size_t n = 0;
  for (size_t i = from; i < v.size() && n < count; ++i, ++n) sum += static_cast<double>(v[i]) * v[i];
  return n == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(n));
}

double RmsOfDifference(const std::vector<float>& a, const std::vector<float>& b) {
  std::vector<float> d(std::min(a.size(), b.size()));
  for (size_t i = 0; i < d.size(); ++i) d[i] = a[i] - b[i];
  return Rms(d);
}

// The level of a fixture's sound as ffmpeg decodes it, in full scale.
double FileLevel(const char* name) {
  return videoedit_test::Rms(videoedit_test::ExtractSound(Fixture(name), 0.5, 1.0)) / 32768.0;
}

// Upward zero crossings per second of one channel of interleaved sound.
double ToneHz(const std::vector<float>& v, int channels, int channel, int rate = kRate) {
  int crossings = 0;
  for (size_t i = channels + channel; i < v.size(); i += channels) {
    if (v[i - channels] < 0.0f && v[i] >= 0.0f) ++crossings;
  }
  return crossings * static_cast<double>(rate) / (static_cast<double>(v.size()) / channels);
}

// The MP3 is the file's own sound, sample for sample, whatever the order
// of the frames asked for: in order, starting again, and jumping.
TEST_F(SoundClipProducerTest, FramesInAnyOrderGiveTheSameSound) {
  Open("tone440.mp3");
  // 3 s at 25 fps, and the encoder's padding.
  EXPECT_NEAR(mlt_producer_get_length(m_producer), 75, 1);
  const double level = FileLevel("tone440.mp3");
  ASSERT_GT(level, 0.01);
  const std::vector<float> first = Run(0, 30);
  ASSERT_EQ(first.size(), 30u * kFrameSamples * 2);
  EXPECT_NEAR(Rms(first, 2 * kFrameSamples), level, 0.02 * level);
  EXPECT_NEAR(ToneHz(first, 2, 0), 440.0, 2.0);
  EXPECT_EQ(RmsOfDifference(Run(0, 30), first), 0.0) << "starting again";
  const std::vector<float> jumped = Run(20, 30);
  const std::vector<float> tail(first.begin() + 20 * kFrameSamples * 2, first.end());
  EXPECT_LT(RmsOfDifference(jumped, tail), 0.002) << "jumping into the middle";
}

// Past the end of the sound the frames are silent, in every format.
TEST_F(SoundClipProducerTest, PastTheEndIsSilence) {
  Open("tone440.mp3");
  const double level = FileLevel("tone440.mp3");
  for (mlt_audio_format format : {mlt_audio_f32le, mlt_audio_s16, mlt_audio_float, mlt_audio_s32}) {
    const std::vector<float> inside = SoundAt(40, format);
    const std::vector<float> after = SoundAt(90, format);
    ASSERT_EQ(after.size(), static_cast<size_t>(2 * kFrameSamples)) << format;
    EXPECT_NEAR(Rms(inside), level, 0.02 * level) << format;
    EXPECT_EQ(Rms(after), 0.0) << format;
  }
}

// A mono 48 kHz WAV: resampled to the rate asked for (the tone keeps its
// pitch) and spread over both channels at -3 dB, as a mono sound is mixed
// into stereo.
TEST_F(SoundClipProducerTest, ConvertsRateAndChannelsAsAsked) {
  Open("tone1000.wav");
  const double level = FileLevel("tone1000.wav") * std::sqrt(0.5);
  struct Case {
    mlt_audio_format format;
    int rate;
  };
  for (const Case& c : {Case{mlt_audio_f32le, 44100}, Case{mlt_audio_float, 48000}, Case{mlt_audio_s16, 44100}}) {
    std::vector<float> sound;
    for (int p = 10; p < 20; ++p) {
      const std::vector<float> part = SoundAt(p, c.format, 2, c.rate, c.rate / 25);
      sound.insert(sound.end(), part.begin(), part.end());
    }
    ASSERT_EQ(sound.size(), static_cast<size_t>(10 * 2 * c.rate / 25)) << c.rate;
    EXPECT_NEAR(ToneHz(sound, 2, 0, c.rate), 1000.0, 3.0) << c.rate;
    EXPECT_NEAR(Rms(sound), level, 0.02 * level) << c.rate;
    double apart = 0.0;
    for (size_t i = 0; i + 1 < sound.size(); i += 2) {
      apart = std::max(apart, std::fabs(double{sound[i]} - sound[i + 1]));
    }
    EXPECT_EQ(apart, 0.0) << "both channels carry the mono sound";
  }
}

TEST_F(SoundClipProducerTest, FilesWithoutSoundAreRefused) {
  for (const char* name : {"blue.avi", "broken.avi", "green.bmp", "text.png", "missing.wav"}) {
    std::string error;
    EXPECT_EQ(NewSoundClipProducer(m_profile, Fixture(name), &error), nullptr) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

}  // namespace
}  // namespace videoedit
