#include "videoedit/video_project.h"

#include <gtest/gtest.h>

#include "videoedit/output_formats.h"

namespace videoedit {
namespace {

Clip MakeClip(double start, double end) {
  Clip c;
  c.dStart = start;
  c.dEnd = end;
  return c;
}

struct Seg {
  int64_t begin;
  int64_t end;
  int clip;
  int64_t in;
};

void ExpectPlan(const std::vector<Segment>& plan, const std::vector<Seg>& want) {
  ASSERT_EQ(plan.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(plan[i].nBegin, want[i].begin) << "segment " << i;
    EXPECT_EQ(plan[i].nEnd, want[i].end) << "segment " << i;
    EXPECT_EQ(plan[i].nClip, want[i].clip) << "segment " << i;
    if (want[i].clip >= 0) {
      EXPECT_EQ(plan[i].nSourceIn, want[i].in) << "segment " << i;
    }
  }
}

TEST(FrameAtTest, RoundsToTheNearestFrameBoundary) {
  EXPECT_EQ(FrameAt(0.0, 25.0), 0);
  EXPECT_EQ(FrameAt(0.08, 25.0), 2);  // 1.9999... in binary
  EXPECT_EQ(FrameAt(10.32, 25.0), 258);
  EXPECT_EQ(FrameAt(1.0, 30000.0 / 1001.0), 30);
  EXPECT_EQ(FrameAt(-1.0, 25.0), 0);
  EXPECT_EQ(FrameAt(1.0, 0.0), 0);
}

TEST(PlanTrackTest, GapsBetweenClipsAndNothingAfterTheLast) {
  // Stills (no length): a gap, a clip, a gap, a clip.
  ExpectPlan(PlanTrack({MakeClip(1.0, 2.0), MakeClip(3.0, 3.5)}, {0, 0}, 25.0),
             {{0, 25, -1, 0}, {25, 50, 0, 0}, {50, 75, -1, 0}, {75, 88, 1, 0}});
  EXPECT_TRUE(PlanTrack({}, {}, 25.0).empty());
  // Empty and reversed spans take no frames.
  ExpectPlan(PlanTrack({MakeClip(2.0, 2.0), MakeClip(3.0, 1.0), MakeClip(0.0, 0.4)}, {0, 0, 0}, 25.0),
             {{0, 10, 2, 0}});
}

TEST(PlanTrackTest, ALaterClipCoversWhatItOverlaps) {
  // Clip 0 over [0, 4 s), clip 1 over [1 s, 2 s): clip 0 resumes after clip 1
  // at the point its own timeline has reached.
  ExpectPlan(PlanTrack({MakeClip(0.0, 4.0), MakeClip(1.0, 2.0)}, {200, 200}, 25.0),
             {{0, 25, 0, 0}, {25, 50, 1, 0}, {50, 100, 0, 50}});
  // An earlier clip entirely covered disappears.
  ExpectPlan(PlanTrack({MakeClip(1.0, 2.0), MakeClip(0.0, 3.0)}, {0, 0}, 25.0), {{0, 75, 1, 0}});
}

TEST(PlanTrackTest, AShortClipStartsAgainToFillItsSpan) {
  // A 30-frame clip over 80 frames: 30 + 30 + 20.
  ExpectPlan(PlanTrack({MakeClip(0.0, 3.2)}, {30}, 25.0), {{0, 30, 0, 0}, {30, 60, 0, 0}, {60, 80, 0, 0}});
  // Resuming after a covering clip continues inside the loop.
  ExpectPlan(PlanTrack({MakeClip(0.0, 3.2), MakeClip(0.4, 1.6)}, {30, 0}, 25.0),
             {{0, 10, 0, 0}, {10, 40, 1, 0}, {40, 60, 0, 10}, {60, 80, 0, 0}});
}

TEST(PlanBlendsTest, EffectSpansWithCutsAroundAndLaterEffectsWinning) {
  const std::vector<Blend> blends =
      PlanBlends({{kEffectDissolve, 1.0, 3.0}, {kEffectWipeLeft, 2.0, 2.4}, {99, 5.0, 6.0}, {kEffectWipeUp, 7.0, 20.0}},
                 25.0, 200);
  struct B {
    int64_t begin;
    int64_t end;
    int effect;
  };
  // The unknown code 99 is a cut and merges with the cuts around it; the
  // last effect is cut short at the project's end.
  const std::vector<B> want = {{0, 25, kEffectCut},         {25, 50, kEffectDissolve}, {50, 60, kEffectWipeLeft},
                               {60, 75, kEffectDissolve},   {75, 175, kEffectCut},     {175, 200, kEffectWipeUp}};
  ASSERT_EQ(blends.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(blends[i].nBegin, want[i].begin) << i;
    EXPECT_EQ(blends[i].nEnd, want[i].end) << i;
    EXPECT_EQ(blends[i].nEffect, want[i].effect) << i;
  }
  const std::vector<Blend> none = PlanBlends({}, 25.0, 50);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].nEnd, 50);
}

TEST(PlanPicturesTest, MainOverBackgroundBlackInGapsEffectsOnTheirOwnTrack) {
  // Main: clip 0 at [10, 30), clip 1 at [30, 40) (continuing in its own
  // frames). Background: clip 0 at [0, 50).
  const std::vector<Segment> main = {{0, 10, -1, 0}, {10, 30, 0, 0}, {30, 40, 1, 5}};
  const std::vector<Segment> background = {{0, 50, 0, 0}};
  // A dissolve over [20, 35) (frames at 25 fps: 0.8 s to 1.4 s).
  const PicturePlan plan = PlanPictures(main, background, {{kEffectDissolve, 0.8, 1.4}}, 25.0, 60);
  struct P {
    int64_t nBegin;
    int64_t nEnd;
    PictureSource eSource;
    int nClip;
    int64_t nSourceIn;
  };
  auto expect = [](const std::vector<PictureSegment>& got, const std::vector<P>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].nBegin, want[i].nBegin) << i;
      EXPECT_EQ(got[i].nEnd, want[i].nEnd) << i;
      EXPECT_EQ(got[i].eSource, want[i].eSource) << i;
      if (want[i].eSource != PictureSource::kBlack) {
        EXPECT_EQ(got[i].nClip, want[i].nClip) << i;
        EXPECT_EQ(got[i].nSourceIn, want[i].nSourceIn) << i;
      }
    }
  };
  // The background's pieces continue where they left off; black after both.
  expect(plan.aBase, {{0, 10, PictureSource::kBackground, 0, 0},
                     {10, 20, PictureSource::kMain, 0, 0},
                     {20, 35, PictureSource::kBackground, 0, 20},
                     {35, 40, PictureSource::kMain, 1, 10},
                     {40, 50, PictureSource::kBackground, 0, 40},
                     {50, 60, PictureSource::kBlack, -1, 0}});
  expect(plan.aEffects, {{0, 20, PictureSource::kBlack, -1, 0},
                        {20, 30, PictureSource::kMain, 0, 10},
                        {30, 35, PictureSource::kMain, 1, 5},
                        {35, 60, PictureSource::kBlack, -1, 0}});
  ASSERT_EQ(plan.aBlends.size(), 1u);
  EXPECT_EQ(plan.aBlends[0].nBegin, 20);
  EXPECT_EQ(plan.aBlends[0].nEnd, 35);
  // Without effects everything is on the base track, joined where a clip
  // simply goes on.
  const PicturePlan plain = PlanPictures({{0, 50, 0, 0}}, background, {{kEffectCut, 0.0, 1.0}}, 25.0, 50);
  ASSERT_EQ(plain.aBase.size(), 1u);
  EXPECT_EQ(plain.aBase[0].eSource, PictureSource::kMain);
  EXPECT_TRUE(plain.aBlends.empty());
}

TEST(VideoProjectTest, LengthIsTheLatestEndOfClipsAndOverlays) {
  VideoProject project;
  EXPECT_TRUE(project.IsEmpty());
  EXPECT_EQ(project.LengthFrames(25.0), 0);
  project.AddClip(TrackId::kAudio, MakeClip(0.0, 3.0));
  project.AddEffect(Effect{kEffectDissolve, 0.0, 9.0});  // effects add no length
  Overlay o;
  o.dStart = 1.0;
  o.dEnd = 4.5;
  project.AddOverlay(o);
  EXPECT_DOUBLE_EQ(project.LengthSeconds(), 4.5);
  EXPECT_EQ(project.LengthFrames(25.0), 113);  // 112.5 rounds up
  project.MarkIncomplete("x");
  project.MarkIncomplete("y");
  EXPECT_EQ(project.IncompleteReason(), "x");
  project.Clear();
  EXPECT_TRUE(project.IsEmpty());
  EXPECT_FALSE(project.IsIncomplete());
}

TEST(OutputFormatsTest, CodesChooseTheirTargetsAndOthersAreDvd) {
  EXPECT_STREQ(EncodingForFormat(0).pszVideoCodec, "mpeg1video");
  EXPECT_EQ(EncodingForFormat(0).nVideoBitrate, 1150000);
  EXPECT_EQ(EncodingForFormat(0).nSampleRate, 44100);
  EXPECT_STREQ(EncodingForFormat(2).pszMuxer, "svcd");
  EXPECT_STREQ(EncodingForFormat(8).pszAudioCodec, "libmp3lame");
  for (int code : {-1, 1, 3, 7, 9, 100}) EXPECT_STREQ(EncodingForFormat(code).pszName, "DVD") << code;
  EXPECT_TRUE(IsMpegFrameRate(25, 1));
  EXPECT_TRUE(IsMpegFrameRate(30000, 1001));
  EXPECT_TRUE(IsMpegFrameRate(50, 2));
  EXPECT_FALSE(IsMpegFrameRate(15, 1));
  EXPECT_FALSE(IsMpegFrameRate(25, 0));
}

}  // namespace
}  // namespace videoedit
