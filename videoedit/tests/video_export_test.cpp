// Real exports, checked in the written files: streams, sizes and rates,
// frames decoded exactly by number, and the sound.
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "videoedit/tests/editor_fixture.h"

namespace videoedit_test {
namespace {

using ExportTest = EditorTest;

constexpr double kFrame = 1.0 / 25.0;

// The names in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool IsBlue(const Picture& p, int x, int y) { return p.At(x, y, 2) > 200 && p.At(x, y, 0) < 60 && p.At(x, y, 1) < 60; }
bool IsGreen(const Picture& p, int x, int y) { return p.At(x, y, 1) > 200 && p.At(x, y, 0) < 60 && p.At(x, y, 2) < 60; }
bool IsWhite(const Picture& p, int x, int y) { return p.Luma(x, y) > 200; }

// Which frame of ramp.mkv a picture shows (its grey level is 16 + 3n).
int RampFrame(const Picture& p) { return static_cast<int>(std::lround((p.Mean(100, 100, 100, 100, 1) - 16.0) / 3.0)); }

void ExpectProgressRisesToTotal(const std::vector<ProgressEvent>& progress, double total) {
  ASSERT_FALSE(progress.empty());
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i].dPosition, progress[i - 1].dPosition);
  for (const ProgressEvent& e : progress) EXPECT_DOUBLE_EQ(e.dTotal, total);
  EXPECT_DOUBLE_EQ(progress.back().dPosition, total);
}

// Background blue over the whole 4 s; on the main track the ramp video from
// 1 s to 2 s and the green still from 2 s to 3 s; an overlay at an odd
// position from 0.48 s to 1.2 s; a tone under everything.
TEST_F(ExportTest, VcdTracksOverlaysAndSoundLandOnTheirFrames) {
  TempDir dir;
  PutFrame(0, 352, 288);
  ASSERT_TRUE(AddBgVideo(Fixture("blue.avi"), 0.0, 4.0));  // 3 s clip: starts again
  ASSERT_TRUE(AddVideo(Fixture("ramp.mkv"), 1.0, 2.0));
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 2.0, 3.0));
  ASSERT_TRUE(AddOverlay(Fixture("overlay.png"), 11, 21, 0.48, 1.2));
  ASSERT_TRUE(AddAudio(Fixture("tone440.mp3"), 0.0, 4.0));
  const std::string out = dir.File("out.mpg");
  ASSERT_TRUE(ExportAndWait(out));
  EXPECT_EQ(m_nFinished, 1);
  EXPECT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  ExpectProgressRisesToTotal(m_progress, 4.0);

  std::map<std::string, std::string> info = Probe(out);
  EXPECT_EQ(info["video.codec_name"], "mpeg1video");
  EXPECT_EQ(info["video.width"], "352");
  EXPECT_EQ(info["video.height"], "288");
  EXPECT_EQ(info["video.r_frame_rate"], "25/1");
  EXPECT_EQ(info["audio.codec_name"], "mp2");
  EXPECT_EQ(info["audio.sample_rate"], "44100");
  EXPECT_NEAR(std::atof(info["format.duration"].c_str()), 4.0, kFrame);
  EXPECT_EQ(CountFrames(out), 100);

  std::map<int, Picture> frames = ExtractFrames(out, {0, 11, 12, 20, 24, 25, 29, 30, 37, 49, 50, 62, 74, 75, 99});
  ASSERT_EQ(frames.size(), 15u);
  // The overlay: frames 12 to 29, its opaque half exactly at x 11..30,
  // y 21..40, its transparent half showing what lies below.
  for (int n : {11, 30}) EXPECT_FALSE(IsWhite(frames[n], 20, 30)) << "frame " << n;
  for (int n : {12, 20, 29}) {
    const Picture& p = frames[n];
    EXPECT_TRUE(IsWhite(p, 11, 21)) << "frame " << n;
    EXPECT_TRUE(IsWhite(p, 30, 40)) << "frame " << n;
    EXPECT_FALSE(IsWhite(p, 10, 30)) << "frame " << n;
    EXPECT_FALSE(IsWhite(p, 20, 20)) << "frame " << n;
    EXPECT_FALSE(IsWhite(p, 20, 41)) << "frame " << n;
    EXPECT_FALSE(IsWhite(p, 31, 30)) << "frame " << n;  // transparent half
    EXPECT_FALSE(IsWhite(p, 45, 30)) << "frame " << n;
  }
  EXPECT_TRUE(IsBlue(frames[20], 40, 30));
  // Where the main track is empty the background shows, filling the frame.
  for (int n : {0, 24, 75, 99}) {
    const Picture& p = frames[n];
    EXPECT_TRUE(IsBlue(p, 2, 2) && IsBlue(p, 176, 144) && IsBlue(p, 349, 285)) << "frame " << n;
  }
  // The video plays from its first frame at 1 s; the still fills 2 s to 3 s.
  EXPECT_EQ(RampFrame(frames[25]), 0);
  EXPECT_EQ(RampFrame(frames[37]), 12);
  EXPECT_EQ(RampFrame(frames[49]), 24);
  for (int n : {50, 62, 74}) EXPECT_TRUE(IsGreen(frames[n], 2, 2) && IsGreen(frames[n], 349, 285)) << "frame " << n;
  // The tone is there from start to end.
  for (double at : {0.2, 1.8, 3.4}) {
    const std::vector<int16_t> sound = ExtractSound(out, at, 0.5);
    EXPECT_GT(Rms(sound), 1000.0) << at;
    EXPECT_NEAR(ZeroCrossingHz(sound), 440.0, 15.0) << at;
  }
}

TEST_F(ExportTest, OtherFormatsUseTheirCodecsAndTheFrameSettings) {
  SkipWhenSanitized();
  struct Case {
    int format;
    SHORT width;
    SHORT height;
    const char* video;
    const char* audio;
    const char* rate;
  };
  const Case cases[] = {
      {2, 480, 576, "mpeg2video", "mp2", "44100"},
      {5, 720, 576, "mpeg2video", "ac3", "48000"},
      {8, 352, 288, "mpeg4", "mp3", "44100"},
      {8, 720, 576, "mpeg4", "mp3", "44100"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    PutFrame(c.format, c.width, c.height);
    ASSERT_TRUE(AddVideo(Fixture("red.jpg"), 0.0, 1.0));
    ASSERT_TRUE(AddAudio(Fixture("tone1000.wav"), 0.0, 1.0));
    const std::string out = dir.File("out" + std::to_string(c.format) + "_" + std::to_string(c.width));
    ASSERT_TRUE(ExportAndWait(out));
    ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
    std::map<std::string, std::string> info = Probe(out);
    EXPECT_EQ(info["video.codec_name"], c.video);
    EXPECT_EQ(info["video.width"], std::to_string(c.width));
    EXPECT_EQ(info["video.height"], std::to_string(c.height));
    EXPECT_EQ(info["video.r_frame_rate"], "25/1");
    EXPECT_EQ(info["audio.codec_name"], c.audio);
    EXPECT_EQ(info["audio.sample_rate"], c.rate);
    // Exactly 25 pictures; the container may end with the last sound frame.
    EXPECT_EQ(CountFrames(out), 25);
    EXPECT_NEAR(std::atof(info["format.duration"].c_str()), 1.0, 2 * kFrame);
    // The smaller still is stretched over the whole frame.
    const Picture p = ExtractFrame(out, 12);
    ASSERT_TRUE(p.Valid());
    EXPECT_GT(p.At(3, 3, 0), 200);
    EXPECT_GT(p.At(c.width - 4, c.height - 4, 0), 200);
    EXPECT_LT(p.At(c.width - 4, c.height - 4, 1), 60);
  }
  EXPECT_EQ(m_nFinished, 4);
}

// The MPEG files are what disc authoring takes: vcdimager builds discs of
// the VCD and SVCD files, dvdauthor of the DVD file, without complaint.
TEST_F(ExportTest, DiscAuthoringToolsAcceptTheMpegFiles) {
  if (Capture("command -v vcdimager && command -v dvdauthor").empty()) GTEST_SKIP() << "no vcdimager or dvdauthor";
  struct Case {
    int format;
    SHORT width;
    SHORT height;
    const char* tool;
  };
  const Case cases[] = {{0, 352, 288, "vcdimager -t vcd2"}, {2, 480, 576, "vcdimager -t svcd"},
                        {5, 720, 576, "dvdauthor"}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    PutFrame(c.format, c.width, c.height);
    ASSERT_TRUE(AddBgVideo(Fixture("blue.avi"), 0.0, 2.0));
    ASSERT_TRUE(AddVideo(Fixture("ramp.mkv"), 0.5, 2.0));
    ASSERT_TRUE(AddOverlay(Fixture("overlay.png"), 11, 21, 0.0, 1.0));
    ASSERT_TRUE(AddAudio(Fixture("tone440.mp3"), 0.0, 2.0));
    const std::string name = "disc" + std::to_string(c.format);
    const std::string out = dir.File(name + ".mpg");
    ASSERT_TRUE(ExportAndWait(out));
    ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
    const std::string command =
        c.format == 5 ? "VIDEO_FORMAT=PAL dvdauthor -o '" + dir.File(name) + "' -t '" + out + "'"
                      : std::string(c.tool) + " --bin-file='" + dir.File(name + ".bin") + "' --cue-file='" +
                            dir.File(name + ".cue") + "' '" + out + "'";
    const std::string said = Capture(command + " 2>&1; echo \"exit $?\"");
    EXPECT_NE(said.find("exit 0"), std::string::npos) << said;
    EXPECT_EQ(said.find("WARN"), std::string::npos) << said;
    EXPECT_EQ(said.find("ERR"), std::string::npos) << said;
  }
}

// The main track replaces the background over an effect's span: white
// still over blue, frames 0..24.
TEST_F(ExportTest, EffectsBlendFromBackgroundToMain) {
  SkipWhenSanitized();
  TempDir dir;
  auto render = [&](SHORT code) {
    PutFrame(0, 352, 288);
    EXPECT_TRUE(AddBgVideo(Fixture("blue.avi"), 0.0, 2.0));
    EXPECT_TRUE(AddVideo(Fixture("white.png"), 0.0, 2.0));
    EXPECT_TRUE(AddEffect(code, 0.0, 1.0));
    const std::string out = dir.File("fx" + std::to_string(code) + ".mpg");
    EXPECT_TRUE(ExportAndWait(out));
    EXPECT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
    return out;
  };
  {
    // Dissolve: blue at the start, half way at the middle, white after.
    const std::string out = render(1);
    std::map<int, Picture> frames = ExtractFrames(out, {0, 12, 25});
    const Picture& first = frames[0];
    const Picture& middle = frames[12];
    const Picture& after = frames[25];
    EXPECT_TRUE(IsBlue(first, 176, 144));
    EXPECT_NEAR(middle.At(176, 144, 0), 128, 30);
    EXPECT_GT(middle.At(176, 144, 2), 200);
    EXPECT_TRUE(IsWhite(after, 176, 144));
  }
  // Wipes at their middle: white on the side the main picture enters from.
  struct Wipe {
    SHORT code;
    int whiteX, whiteY, blueX, blueY;
  };
  const Wipe wipes[] = {{2, 40, 144, 312, 144}, {3, 312, 144, 40, 144}, {4, 176, 30, 176, 258}, {5, 176, 258, 176, 30}};
  for (const Wipe& w : wipes) {
    std::map<int, Picture> frames = ExtractFrames(render(w.code), {0, 12, 25});
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(IsWhite(frames[12], w.whiteX, w.whiteY)) << "code " << w.code;
    EXPECT_TRUE(IsBlue(frames[12], w.blueX, w.blueY)) << "code " << w.code;
    EXPECT_TRUE(IsBlue(frames[0], w.whiteX, w.whiteY)) << "code " << w.code;
    EXPECT_TRUE(IsWhite(frames[25], w.blueX, w.blueY)) << "code " << w.code;
  }
  // An unknown code is a plain cut: white from the first frame.
  EXPECT_TRUE(IsWhite(ExtractFrame(render(42), 0), 176, 144));
}

// The lead-in of AddVideoEx: a dissolve over the clip's first second, as
// a single picture clip over its background is exported.
TEST_F(ExportTest, AddVideoExLeadsItsClipInWithItsEffect) {
  TempDir dir;
  PutFrame(8, 352, 288);
  ASSERT_TRUE(Call(DISPID_VE_AddVideoEx, {VariantFromBstr(Fixture("white.png")), VariantFromR8(0.0), VariantFromR8(2.0),
                                          VariantFromI2(0), VariantFromI2(1), VariantFromR8(1.0)}));
  ASSERT_TRUE(AddBgVideo(Fixture("blue.avi"), 0.0, 2.0));
  const std::string out = dir.File("ex.avi");
  ASSERT_TRUE(ExportAndWait(out));
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED);
  std::map<int, Picture> frames = ExtractFrames(out, {0, 12, 30});
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_TRUE(IsBlue(frames[0], 176, 144));
  EXPECT_NEAR(frames[12].At(176, 144, 0), 128, 30);
  EXPECT_TRUE(IsWhite(frames[30], 176, 144));
  EXPECT_EQ(CountFrames(out), 50);
}

// Sound comes from the two audio tracks only, added together; a video
// clip's own sound is not used; gaps are silent.
TEST_F(ExportTest, AudioTracksMixAndGapsAreSilent) {
  TempDir dir;
  PutFrame(0, 352, 288);
  ASSERT_TRUE(AddVideo(Fixture("loud.avi"), 0.0, 4.0));
  ASSERT_TRUE(AddAudio(Fixture("tone440.mp3"), 0.0, 2.0));
  ASSERT_TRUE(AddBgAudio(Fixture("tone1000.wav"), 1.0, 3.0));
  const std::string out = dir.File("mix.mpg");
  ASSERT_TRUE(ExportAndWait(out));
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED);
  const std::vector<int16_t> first = ExtractSound(out, 0.2, 0.6);
  const std::vector<int16_t> both = ExtractSound(out, 1.2, 0.6);
  const std::vector<int16_t> second = ExtractSound(out, 2.2, 0.6);
  const std::vector<int16_t> gap = ExtractSound(out, 3.2, 0.6);
  EXPECT_NEAR(ZeroCrossingHz(first), 440.0, 15.0);
  EXPECT_NEAR(ZeroCrossingHz(second), 1000.0, 30.0);
  EXPECT_GT(Rms(first), 1000.0);
  EXPECT_GT(Rms(second), 1000.0);
  EXPECT_GT(Rms(both), 1.2 * std::max(Rms(first), Rms(second)));
  EXPECT_LT(Rms(gap), 50.0);
}

TEST_F(ExportTest, TheSameProjectGivesTheSameBytes) {
  TempDir dir;
  for (const char* name : {"a.mpg", "b.mpg"}) {
    PutFrame(0, 352, 288);
    ASSERT_TRUE(AddBgVideo(Fixture("blue.avi"), 0.0, 1.0));
    ASSERT_TRUE(AddVideo(Fixture("ramp.mkv"), 0.2, 0.8));
    ASSERT_TRUE(AddOverlay(Fixture("overlay.png"), 100, 50, 0.0, 1.0));
    ASSERT_TRUE(AddAudio(Fixture("tone440.mp3"), 0.0, 1.0));
    ASSERT_TRUE(ExportAndWait(dir.File(name)));
  }
  const std::string a = ReadFile(dir.File("a.mpg"));
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(a == ReadFile(dir.File("b.mpg")));
}

// A long project, stopped at its first progress event.
TEST_F(ExportTest, StopEndsPromptlyDeletesTheFileAndSendsNoFinish) {
  TempDir dir;
  PutFrame(0, 352, 288);
  ASSERT_TRUE(AddVideo(Fixture("ramp.mkv"), 0.0, 600.0));
  ASSERT_TRUE(AddAudio(Fixture("tone440.mp3"), 0.0, 600.0));
  const std::string out = dir.File("stopped.mpg");
  ASSERT_TRUE(Export(out));
  EXPECT_EQ(Editor().ExportStatus(), VE_EXPORT_RUNNING);
  // Another export while one runs is refused and disturbs nothing.
  EXPECT_FALSE(Export(dir.File("second.mpg")));
  EXPECT_FALSE(FileExists(dir.File("second.mpg")));
  ASSERT_TRUE(Drain([&] { return !m_progress.empty(); }, std::chrono::seconds(30)));
  // The file being written has no name yet: nothing new in the folder.
  EXPECT_FALSE(FileExists(out));
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(Call(DISPID_VE_StopExport, {}));
  const auto took = std::chrono::steady_clock::now() - before;
  // The stop waits for a frame's time at most (some 40 ms); the ceiling is
  // far above that so that a busy machine does not fail it, but a stop that
  // waited for the rendering to end (minutes) would.
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_FALSE(FileExists(out));
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
  EXPECT_EQ(Editor().ExportStatus(), VE_EXPORT_STOPPED);
  EXPECT_FALSE(Editor().IsExporting());
  const size_t progressSeen = m_progress.size();
  DrainQueue();
  EXPECT_EQ(m_nFinished, 0);
  EXPECT_EQ(m_progress.size(), progressSeen);
  EXPECT_LT(m_progress.back().dPosition, 600.0);
}

TEST_F(ExportTest, DestroyingTheComponentMidExportIsClean) {
  TempDir dir;
  PutFrame(0, 352, 288);
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 600.0));
  const std::string out = dir.File("gone.mpg");
  ASSERT_TRUE(Export(out));
  ASSERT_TRUE(Drain([&] { return !m_progress.empty(); }, std::chrono::seconds(30)));
  m_pEditor.reset();
  EXPECT_FALSE(FileExists(out));
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
  // Tasks still queued for it find nobody.
  DrainQueue();
  EXPECT_EQ(m_nFinished, 0);
}

// An export renders beside the output and takes its place only when it
// succeeds: a stop keeps an earlier file of that name as it was.
TEST_F(ExportTest, AnEarlierOutputSurvivesAStopAndIsReplacedOnSuccess) {
  TempDir dir;
  const std::string out = dir.File("again.mpg");
  ASSERT_TRUE(Capture("printf earlier > " + out + " && echo ok").find("ok") != std::string::npos);
  PutFrame(0, 352, 288);
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 600.0));
  ASSERT_TRUE(Export(out));
  ASSERT_TRUE(Drain([&] { return !m_progress.empty(); }, std::chrono::seconds(30)));
  EXPECT_EQ(ReadFile(out), "earlier");
  ASSERT_TRUE(Call(DISPID_VE_StopExport, {}));
  EXPECT_EQ(ReadFile(out), "earlier");
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"again.mpg"});

  ASSERT_TRUE(Call(DISPID_VE_NewProject, {}));
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.2));
  ASSERT_TRUE(ExportAndWait(out));
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  EXPECT_EQ(Probe(out)["video.codec_name"], "mpeg1video");
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"again.mpg"});
  EXPECT_EQ(Capture("stat -c %a " + out), "644\n");
}

// Without OutputWidth and OutputHeight the file has the frame's size; once
// put, they decide.
TEST_F(ExportTest, TheOutputSizeFollowsTheFrameUntilPut) {
  TempDir dir;
  ASSERT_TRUE(Put(DISPID_VE_FrameWidth, VariantFromI2(720)));
  ASSERT_TRUE(Put(DISPID_VE_FrameHeight, VariantFromI2(576)));
  ASSERT_TRUE(Put(DISPID_VE_OutputFormat, VariantFromI4(8)));
  VARIANT width;
  ASSERT_TRUE(m_pEditor->GetProperty(DISPID_VE_OutputWidth, &width));
  EXPECT_EQ(width.iVal, 720);
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.2));
  const std::string big = dir.File("big.avi");
  ASSERT_TRUE(ExportAndWait(big));
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  std::map<std::string, std::string> info = Probe(big);
  EXPECT_EQ(info["video.width"], "720");
  EXPECT_EQ(info["video.height"], "576");

  ASSERT_TRUE(Put(DISPID_VE_OutputWidth, VariantFromI2(352)));
  const std::string half = dir.File("half.avi");
  ASSERT_TRUE(ExportAndWait(half));
  info = Probe(half);
  EXPECT_EQ(info["video.width"], "352");
  EXPECT_EQ(info["video.height"], "576");
}

// A picture whose span starts before 0 shows from 0 to its end.
TEST_F(ExportTest, AnOverlayStartingBeforeZeroShowsFromTheStart) {
  TempDir dir;
  PutFrame(0, 352, 288);
  ASSERT_TRUE(AddVideo(Fixture("blue.avi"), 0.0, 0.4));
  ASSERT_TRUE(AddOverlay(Fixture("overlay.png"), 0, 0, -1.0, 0.2));
  ASSERT_TRUE(AddOverlay(Fixture("overlay.png"), 100, 0, -3.0, 0.4));
  EXPECT_FALSE(AddOverlay(Fixture("overlay.png"), 200, 0, -3.0, -1.0));
  EXPECT_FALSE(AddOverlay(Fixture("overlay.png"), 200, 0, -1.0, -1.0));
  EXPECT_FALSE(AddOverlay(Fixture("overlay.png"), 200, 0, -1.0, -2.0));
  const std::string out = dir.File("early.mpg");
  ASSERT_TRUE(ExportAndWait(out));
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  EXPECT_EQ(CountFrames(out), 10);
  const std::map<int, Picture> frames = ExtractFrames(out, {0, 4, 5, 9});
  EXPECT_TRUE(IsWhite(frames.at(0), 5, 5));
  EXPECT_TRUE(IsWhite(frames.at(4), 5, 5));
  EXPECT_FALSE(IsWhite(frames.at(5), 5, 5));
  for (int n : {0, 9}) EXPECT_TRUE(IsWhite(frames.at(n), 105, 5)) << n;
  for (int n : {0, 9}) EXPECT_TRUE(IsBlue(frames.at(n), 205, 10)) << n;
}

// A picture without an alpha channel is an opaque overlay.
TEST_F(ExportTest, APictureWithoutAlphaIsAnOpaqueOverlay) {
  TempDir dir;
  const std::string red = dir.File("red.png");
  ASSERT_NE(Capture("ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=40x20 -frames:v 1 -pix_fmt rgb24 " + red +
                    " && echo ok")
                .find("ok"),
            std::string::npos);
  PutFrame(0, 352, 288);
  ASSERT_TRUE(AddVideo(Fixture("blue.avi"), 0.0, 0.2));
  ASSERT_TRUE(AddOverlay(red, 100, 100, 0.0, 0.2));
  const std::string out = dir.File("opaque.mpg");
  ASSERT_TRUE(ExportAndWait(out));
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  const Picture p = ExtractFrame(out, 2);
  ASSERT_TRUE(p.Valid());
  EXPECT_GT(p.At(120, 110, 0), 200);
  EXPECT_LT(p.At(120, 110, 2), 60);
  EXPECT_TRUE(IsBlue(p, 50, 50));
}

// Rendering goes on without the user-interface thread; what it reports
// waits in the queue until that thread runs it.
TEST_F(ExportTest, EventsWaitForTheUserInterfaceThread) {
  TempDir dir;
  PutFrame(0, 352, 288);
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.4));
  const std::string out = dir.File("quiet.mpg");
  ASSERT_TRUE(Export(out));
  // Ten frames report progress at frames 5 and 10, then the end: all three
  // wait, undelivered, until this thread drains the queue.
  ASSERT_TRUE(m_queue.WaitForQueued(3, std::chrono::seconds(60))) << "the rendering did not end";
  EXPECT_TRUE(m_progress.empty());
  EXPECT_EQ(m_nFinished, 0);
  ASSERT_TRUE(Drain([&] { return m_nFinished == 1; }, std::chrono::seconds(30)));
  ExpectProgressRisesToTotal(m_progress, 0.4);
  EXPECT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED);
}

// Overlays reaching over the frame's edges are cut there, unscaled; an
// output size other than the frame size scales the finished picture.
TEST_F(ExportTest, OverlaysAtTheEdgesAndAScaledOutput) {
  TempDir dir;
  PutFrame(0, 352, 288);
  ASSERT_TRUE(AddVideo(Fixture("blue.avi"), 0.0, 0.4));
  ASSERT_TRUE(AddOverlay(Fixture("overlay.png"), -10, -5, 0.0, 0.4));  // opaque x 10..19 -> 0..9
  ASSERT_TRUE(AddOverlay(Fixture("overlay.png"), 340, 280, 0.0, 0.4));
  ASSERT_TRUE(AddOverlay(Fixture("overlay.png"), 400, 100, 0.0, 0.4));  // wholly outside
  const std::string out = dir.File("edges.mpg");
  ASSERT_TRUE(ExportAndWait(out));
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  const Picture p = ExtractFrame(out, 5);
  ASSERT_TRUE(p.Valid());
  EXPECT_TRUE(IsWhite(p, 0, 0));
  EXPECT_TRUE(IsWhite(p, 9, 14));
  EXPECT_FALSE(IsWhite(p, 9, 15));
  EXPECT_FALSE(IsWhite(p, 10, 5));
  EXPECT_TRUE(IsWhite(p, 340, 280));
  EXPECT_TRUE(IsWhite(p, 351, 287));
  EXPECT_FALSE(IsWhite(p, 339, 284));
  EXPECT_TRUE(IsBlue(p, 176, 144));

  ASSERT_TRUE(Put(DISPID_VE_OutputWidth, VariantFromI2(176)));
  ASSERT_TRUE(Put(DISPID_VE_OutputHeight, VariantFromI2(144)));
  const std::string small = dir.File("small.mpg");
  ASSERT_TRUE(ExportAndWait(small));
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  std::map<std::string, std::string> info = Probe(small);
  EXPECT_EQ(info["video.width"], "176");
  EXPECT_EQ(info["video.height"], "144");
  const Picture s = ExtractFrame(small, 5);
  ASSERT_TRUE(s.Valid());
  EXPECT_TRUE(IsWhite(s, 1, 1));
  EXPECT_TRUE(IsBlue(s, 88, 72));
}

// Times with fractions under a locale whose decimal separator is a comma:
// nothing passes numbers through locale-dependent text.
TEST_F(ExportTest, ACommaDecimalLocaleChangesNoTime) {
  SkipWhenSanitized();
  TempDir dir;
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "no de_DE.UTF-8 locale: run scripts/install-deps.sh";
  const std::string strPoint = std::localeconv()->decimal_point;
  if (strPoint != ",") std::setlocale(LC_ALL, "C");
  ASSERT_EQ(strPoint, ",");
  PutFrame(0, 352, 288);
  ASSERT_TRUE(Put(DISPID_VE_FrameRate, VariantFromR4(25.0f)));
  ASSERT_TRUE(AddBgVideo(Fixture("blue.avi"), 0.0, 1.5));
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.52, 1.08));
  ASSERT_TRUE(AddOverlay(Fixture("overlay.png"), 100, 100, 0.28, 0.6));
  const std::string out = dir.File("komma.mpg");
  const bool finished = ExportAndWait(out);
  std::setlocale(LC_ALL, "C");
  ASSERT_TRUE(finished);
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  EXPECT_EQ(CountFrames(out), 38);  // 1.5 s: 37.5 frames, rounded up
  std::map<int, Picture> frames = ExtractFrames(out, {6, 7, 12, 13, 14, 26, 27});
  ASSERT_EQ(frames.size(), 7u);
  EXPECT_FALSE(IsWhite(frames[6], 105, 105));
  EXPECT_TRUE(IsWhite(frames[7], 105, 105));
  EXPECT_TRUE(IsBlue(frames[12], 300, 200));
  EXPECT_TRUE(IsGreen(frames[13], 300, 200));
  EXPECT_TRUE(IsWhite(frames[14], 105, 105));
  EXPECT_FALSE(IsWhite(frames[14] , 125, 105));
  EXPECT_TRUE(IsGreen(frames[26], 300, 200));
  EXPECT_TRUE(IsBlue(frames[27], 300, 200));
}

}  // namespace
}  // namespace videoedit_test
