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

TEST(PlanOverlaysTest, OverlaysThatShareNoFrameShareATrack) {
  std::vector<Overlay> overlays(5);
  const double spans[5][2] = {{0.0, 0.08}, {0.08, 0.16}, {0.0, 1.0}, {0.5, 0.6}, {0.3, 0.3}};
  for (int i = 0; i < 5; ++i) {
    overlays[i].dStart = spans[i][0];
    overlays[i].dEnd = spans[i][1];
  }
  int tracks = 0;
  const std::vector<OverlayPlacement> placed = PlanOverlays(overlays, 25.0, &tracks);
  // The empty one (index 4) is left out; the order of the rest is kept.
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_EQ(tracks, 2);
  for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(placed[i].nOverlay, static_cast<int>(i));
  EXPECT_EQ(placed[0].nTrack, 0);
  EXPECT_EQ(placed[1].nTrack, 0);  // starts where overlay 0 ends
  EXPECT_EQ(placed[2].nTrack, 1);
  EXPECT_EQ(placed[3].nTrack, 0);
  EXPECT_EQ(placed[1].nBegin, 2);
  EXPECT_EQ(placed[1].nEnd, 4);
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
