#include "videoedit/video_clip_producer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "videoedit/mlt_runtime.h"
#include "videoedit/tests/media_check.h"

namespace videoedit {
namespace {

using videoedit_test::Fixture;

class VideoClipProducerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_runtime.IsValid());
    m_profile = mlt_profile_init(nullptr);
    ASSERT_NE(m_profile, nullptr);
    m_profile->width = 352;
    m_profile->height = 288;
    m_profile->frame_rate_num = 25;
    m_profile->frame_rate_den = 1;
    m_profile->sample_aspect_num = 1;
    m_profile->sample_aspect_den = 1;
    m_profile->progressive = 1;
  }
  void TearDown() override {
    if (m_producer != nullptr) mlt_producer_close(m_producer);
    if (m_profile != nullptr) mlt_profile_close(m_profile);
  }

  // The centre pixel's luma of the producer's picture at `position`, in
  // the format and size asked for (-1 when no picture came).
  int LumaAt(int position, mlt_image_format format = mlt_image_yuv420p, int width = 352, int height = 288) {
    mlt_producer_seek(m_producer, position);
    mlt_frame frame = nullptr;
    if (mlt_service_get_frame(MLT_PRODUCER_SERVICE(m_producer), &frame, 0) != 0 || frame == nullptr) return -1;
    uint8_t* image = nullptr;
    int w = width;
    int h = height;
    mlt_image_format got = format;
    int luma = -1;
    if (mlt_frame_get_image(frame, &image, &got, &w, &h, 0) == 0 && image != nullptr && got == format && w == width &&
        h == height) {
      const size_t centre = static_cast<size_t>(h / 2) * w + w / 2;
      luma = format == mlt_image_yuv422 ? image[centre * 2] : image[centre];
    }
    mlt_frame_close(frame);
    return luma;
  }

  MltRuntimeRef m_runtime;
  mlt_profile m_profile = nullptr;
  mlt_producer m_producer = nullptr;
};

// ramp50.mkv: 2 s at 50 fps, luma 16 + 2N on frame N.
int SourceFrame(int luma) { return (luma - 16) / 2; }

TEST_F(VideoClipProducerTest, EachPositionShowsTheSourceFrameStartingThenInAnyOrder) {
  std::string error;
  m_producer = NewVideoClipProducer(m_profile, Fixture("ramp50.mkv"), &error);
  ASSERT_NE(m_producer, nullptr) << error;
  EXPECT_EQ(mlt_producer_get_length(m_producer), 50);  // 2 s at 25 fps
  struct Case {
    int position;
    int sourceFrame;
  };
  // Forwards, backwards (a clip starting again), a jump to the end and back.
  const Case cases[] = {{0, 0}, {1, 2}, {2, 4}, {10, 20}, {3, 6}, {0, 0}, {49, 98}, {20, 40}, {21, 42}};
  for (const Case& c : cases) {
    EXPECT_EQ(SourceFrame(LumaAt(c.position)), c.sourceFrame) << "position " << c.position;
  }
}

TEST_F(VideoClipProducerTest, ConvertsAndScalesIntoTheFormatAsked) {
  std::string error;
  m_producer = NewVideoClipProducer(m_profile, Fixture("ramp50.mkv"), &error);
  ASSERT_NE(m_producer, nullptr) << error;
  EXPECT_EQ(SourceFrame(LumaAt(5, mlt_image_yuv422, 720, 576)), 10);
  EXPECT_EQ(SourceFrame(LumaAt(6, mlt_image_yuv420p, 176, 144)), 12);
  // RGB: grey, video range opened up to full range.
  const int rgb = LumaAt(7, mlt_image_rgb, 352, 288);
  EXPECT_NEAR(rgb, std::lround((16 + 2 * 14 - 16) * 255.0 / 219.0), 2);
}

// More clips than stay open at once, used in turn: each one closed in
// between opens again at the picture asked for.
TEST_F(VideoClipProducerTest, ClipsUsedInTurnKeepTheirPlace) {
  std::vector<mlt_producer> producers;
  for (int i = 0; i < 6; ++i) {
    std::string error;
    producers.push_back(NewVideoClipProducer(m_profile, Fixture("ramp50.mkv"), &error));
    ASSERT_NE(producers.back(), nullptr) << error;
  }
  for (int round = 0; round < 3; ++round) {
    for (size_t k = 0; k < producers.size(); ++k) {
      m_producer = producers[k];
      const int position = 7 * round + static_cast<int>(k);
      EXPECT_EQ(SourceFrame(LumaAt(position)), 2 * position) << "clip " << k << " round " << round;
    }
  }
  m_producer = nullptr;
  for (mlt_producer p : producers) mlt_producer_close(p);
}

// A still picture is one frame, shown at any position in any order, in
// whatever format and size is asked for.
TEST_F(VideoClipProducerTest, AStillShowsItsPictureAtEveryPosition) {
  std::string error;
  m_producer = NewVideoClipProducer(m_profile, Fixture("green.bmp"), &error);
  ASSERT_NE(m_producer, nullptr) << error;
  // Green in video range: Y = 16 + 219 * 0.587.
  for (int position : {0, 1, 2, 500, 3, 0}) EXPECT_NEAR(LumaAt(position), 145, 1) << "position " << position;
  EXPECT_NEAR(LumaAt(4, mlt_image_yuv422, 720, 576), 145, 1);
  EXPECT_EQ(LumaAt(5, mlt_image_rgb, 352, 288), 0);  // red channel of green
  EXPECT_NEAR(LumaAt(6), 145, 1);
}

TEST_F(VideoClipProducerTest, FilesWithoutPicturesAreRefused) {
  for (const char* name : {"tone440.mp3", "text.png", "missing.avi"}) {
    std::string error;
    EXPECT_EQ(NewVideoClipProducer(m_profile, Fixture(name), &error), nullptr) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

}  // namespace
}  // namespace videoedit
