// Each media file is opened once while it stays the same file: adding it
// again takes the first probe, and a changed file is probed again.
#include <sys/stat.h>
#include <utime.h>

#include "videoedit/media_probe.h"
#include "videoedit/tests/editor_fixture.h"

namespace videoedit_test {
namespace {

using ProbeCacheTest = EditorTest;

bool Copy(const std::string& from, const std::string& to) {
  return Capture("cp '" + from + "' '" + to + "' && echo ok").find("ok") != std::string::npos;
}

TEST_F(ProbeCacheTest, AFileAddedManyTimesIsProbedOnce) {
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(AddVideo(Fixture("green.bmp"), i * 0.1, i * 0.1 + 0.1)) << i;
    ASSERT_TRUE(AddAudio(Fixture("tone440.mp3"), i * 0.1, i * 0.1 + 0.1)) << i;
  }
  EXPECT_EQ(Editor().ProbeCache().Probes(), 2u);
  EXPECT_EQ(Editor().ProbeCache().Hits(), 998u);
  EXPECT_EQ(Editor().Project().Clips(videoedit::TrackId::kMain).size(), 500u);
  // What the first probe found holds for the later ones: still a picture,
  // still no sound.
  EXPECT_EQ(Editor().Project().Clips(videoedit::TrackId::kMain).back().eKind, videoedit::MediaKind::kStill);
  EXPECT_FALSE(AddAudio(Fixture("green.bmp"), 0.0, 1.0));
  EXPECT_EQ(Editor().ProbeCache().Probes(), 2u);
  EXPECT_EQ(Editor().ProbeCache().Hits(), 999u);
}

TEST_F(ProbeCacheTest, AChangedFileIsProbedAgain) {
  TempDir dir;
  const std::string clip = dir.File("clip.bmp");
  ASSERT_TRUE(Copy(Fixture("green.bmp"), clip));
  ASSERT_TRUE(AddVideo(clip, 0.0, 1.0));
  ASSERT_TRUE(AddVideo(clip, 1.0, 2.0));
  EXPECT_EQ(Editor().ProbeCache().Probes(), 1u);

  // Other content under the same name: no longer a picture.
  ASSERT_NE(Capture("printf 'not a picture' > '" + clip + "' && echo ok").find("ok"), std::string::npos);
  EXPECT_FALSE(AddVideo(clip, 2.0, 3.0));
  EXPECT_EQ(Editor().ProbeCache().Probes(), 2u);
  EXPECT_FALSE(AddVideo(clip, 2.0, 3.0));  // the refusal is kept too
  EXPECT_EQ(Editor().ProbeCache().Probes(), 2u);

  // Another file put in its place, of another size.
  ASSERT_NE(Capture("cp '" + Fixture("green.bmp") + "' '" + dir.File("new.bmp") + "' && mv '" + dir.File("new.bmp") +
                    "' '" + clip + "' && echo ok")
                .find("ok"),
            std::string::npos);
  EXPECT_TRUE(AddVideo(clip, 3.0, 4.0));
  EXPECT_EQ(Editor().ProbeCache().Probes(), 3u);

  // Only the time changed.
  struct stat st {};
  ASSERT_EQ(stat(clip.c_str(), &st), 0);
  const utimbuf times{st.st_atime, st.st_mtime - 10};
  ASSERT_EQ(utime(clip.c_str(), &times), 0);
  EXPECT_TRUE(AddVideo(clip, 4.0, 5.0));
  EXPECT_EQ(Editor().ProbeCache().Probes(), 4u);
  EXPECT_TRUE(AddVideo(clip, 5.0, 6.0));
  EXPECT_EQ(Editor().ProbeCache().Probes(), 4u);
}

// A missing file is looked at each time, so that it is taken once it is
// there.
TEST_F(ProbeCacheTest, AMissingFileIsTakenOnceItIsThere) {
  TempDir dir;
  const std::string clip = dir.File("late.bmp");
  EXPECT_FALSE(AddVideo(clip, 0.0, 1.0));
  ASSERT_TRUE(Copy(Fixture("green.bmp"), clip));
  ASSERT_TRUE(Call(DISPID_VE_NewProject, {}));
  EXPECT_TRUE(AddVideo(clip, 0.0, 1.0));
}

}  // namespace
}  // namespace videoedit_test
