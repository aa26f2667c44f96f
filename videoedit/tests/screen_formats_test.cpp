// Exports for today's screens: MP4 (H.264 and AAC) in HD and for phones,
// and the disc formats at NTSC's 29.97 frames per second. Checked in the
// written files with ffprobe and the disc authoring tools.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "videoedit/tests/editor_fixture.h"

namespace videoedit_test {
namespace {

using ScreenFormatTest = EditorTest;

struct FormatCase {
  LONG format;
  SHORT width;
  SHORT height;
  float rate;
  const char* rateText;  // as ffprobe gives it
  const char* video;
  const char* audio;
  const char* sampleRate;
  double shownAspect;  // square pixels for MP4; 4:3 on the screen for the discs
};

const FormatCase kFormats[] = {
    {VE_FORMAT_MP4, 1280, 720, 25.0f, "25/1", "h264", "aac", "48000", 0.0},
    {VE_FORMAT_MP4, 1920, 1080, 30.0f, "30/1", "h264", "aac", "48000", 0.0},
    {VE_FORMAT_MP4, 1080, 1920, 25.0f, "25/1", "h264", "aac", "48000", 0.0},
    {VE_FORMAT_VCD_NTSC, 352, 240, 29.97f, "30000/1001", "mpeg1video", "mp2", "44100", 4.0 / 3.0},
    {VE_FORMAT_SVCD_NTSC, 480, 480, 29.97f, "30000/1001", "mpeg2video", "mp2", "44100", 4.0 / 3.0},
    {VE_FORMAT_DVD_NTSC, 720, 480, 29.97f, "30000/1001", "mpeg2video", "ac3", "48000", 4.0 / 3.0},
};

// The top-level boxes of an MP4 file, in file order.
std::vector<std::string> TopLevelBoxes(const std::string& bytes) {
  std::vector<std::string> boxes;
  size_t at = 0;
  while (at + 8 <= bytes.size()) {
    uint64_t size = 0;
    for (int i = 0; i < 4; ++i) size = (size << 8) | static_cast<uint8_t>(bytes[at + i]);
    if (size == 1 && at + 16 <= bytes.size()) {
      size = 0;
      for (int i = 8; i < 16; ++i) size = (size << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    boxes.push_back(bytes.substr(at + 4, 4));
    if (size < 8) break;
    at += size;
  }
  return boxes;
}

class ScreenFormats : public ScreenFormatTest {
 protected:
  // A one-second project (a still and a tone) in the format of c.
  void MakeProject(const FormatCase& c, double seconds = 1.0) {
    PutFrame(c.format, c.width, c.height);
    ASSERT_TRUE(Put(DISPID_VE_FrameRate, VariantFromR4(c.rate)));
    ASSERT_TRUE(AddBgVideo(Fixture("blue.avi"), 0.0, seconds));
    ASSERT_TRUE(AddVideo(Fixture("ramp.mkv"), 0.2, seconds));
    ASSERT_TRUE(AddOverlay(Fixture("overlay.png"), 11, 21, 0.0, seconds));
    ASSERT_TRUE(AddAudio(Fixture("tone1000.wav"), 0.0, seconds));
  }
};

TEST_F(ScreenFormats, EachFormatHasItsCodecsSizeRateAndTheProjectsLength) {
  SkipWhenSanitized();
  TempDir dir;
  int n = 0;
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    MakeProject(c);
    const std::string out = dir.File("out" + std::to_string(n++));
    ASSERT_TRUE(ExportAndWait(out));
    ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
    std::map<std::string, std::string> info = Probe(out);
    EXPECT_EQ(info["video.codec_name"], c.video);
    EXPECT_EQ(info["video.width"], std::to_string(c.width));
    EXPECT_EQ(info["video.height"], std::to_string(c.height));
    EXPECT_EQ(info["video.r_frame_rate"], c.rateText);
    if (c.shownAspect == 0.0) {
      EXPECT_EQ(info["video.sample_aspect_ratio"], "1:1");
    } else {
      // MPEG-1 names its pixel shapes from a table: near 4:3, not exact.
      const std::string sar = info["video.sample_aspect_ratio"];
      const size_t colon = sar.find(':');
      ASSERT_NE(colon, std::string::npos) << sar;
      const double shown = c.width * std::atof(sar.c_str()) / std::atof(sar.c_str() + colon + 1) / c.height;
      EXPECT_NEAR(shown, c.shownAspect, 0.01 * c.shownAspect) << sar;
    }
    EXPECT_EQ(info["audio.codec_name"], c.audio);
    EXPECT_EQ(info["audio.sample_rate"], c.sampleRate);
    EXPECT_EQ(info["audio.channels"], "2");
    const double frame = 1.0 / c.rate;
    EXPECT_NEAR(std::atof(info["format.duration"].c_str()), 1.0, 1.5 * frame);
    EXPECT_EQ(CountFrames(out), c.rate > 29.0f ? 30 : 25);
    if (c.format == VE_FORMAT_MP4) {
      EXPECT_NE(info["format.format_name"].find("mp4"), std::string::npos) << info["format.format_name"];
      const std::string more = Capture("ffprobe -v error -select_streams v:0 -show_entries stream=profile,pix_fmt "
                                       "-of default=nw=1 '" + out + "'");
      EXPECT_NE(more.find("profile=High"), std::string::npos) << more;
      EXPECT_NE(more.find("pix_fmt=yuv420p"), std::string::npos) << more;
    }
    // The overlay is where it was put, unscaled, and the pictures are right.
    const Picture p = ExtractFrame(out, 3);
    ASSERT_TRUE(p.Valid());
    EXPECT_GT(p.Luma(20, 30), 200);
    EXPECT_GT(p.Mean(c.width / 2, c.height / 2, 8, 8, 2), 150);  // the background, before the ramp starts
  }
}

// vcdimager makes VCD and SVCD discs, dvdauthor a DVD, of the NTSC files
// without a warning: the tools see NTSC streams they accept.
TEST_F(ScreenFormats, DiscAuthoringToolsAcceptTheNtscFiles) {
  if (Capture("command -v vcdimager && command -v dvdauthor").empty()) GTEST_SKIP() << "no vcdimager or dvdauthor";
  TempDir dir;
  for (const FormatCase& c : kFormats) {
    if (c.format == VE_FORMAT_MP4) continue;
    SCOPED_TRACE(c.format);
    MakeProject(c, 2.0);
    const std::string name = "ntsc" + std::to_string(c.format);
    const std::string out = dir.File(name + ".mpg");
    ASSERT_TRUE(ExportAndWait(out));
    ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
    std::string command;
    if (c.format == VE_FORMAT_DVD_NTSC) {
      command = "VIDEO_FORMAT=NTSC dvdauthor -o '" + dir.File(name) + "' -t '" + out + "'";
    } else {
      command = std::string(c.format == VE_FORMAT_VCD_NTSC ? "vcdimager -t vcd2" : "vcdimager -t svcd") +
                " --bin-file='" + dir.File(name + ".bin") + "' --cue-file='" + dir.File(name + ".cue") + "' '" + out +
                "'";
    }
    const std::string said = Capture(command + " 2>&1; echo \"exit $?\"");
    EXPECT_NE(said.find("exit 0"), std::string::npos) << said;
    EXPECT_EQ(said.find("WARN"), std::string::npos) << said;
    EXPECT_EQ(said.find("ERR"), std::string::npos) << said;
    if (c.format == VE_FORMAT_DVD_NTSC) {
      EXPECT_NE(said.find("NTSC"), std::string::npos) << said;
      EXPECT_EQ(said.find("PAL"), std::string::npos) << said;
    } else {
      // The disc's INFO.VCD marks each track PAL or not: the first bit is
      // the one track's, 0 for NTSC.
      const std::string info = Capture("vcd-info -B '" + dir.File(name + ".bin") + "' 2>&1");
      EXPECT_NE(info.find("pal flags: 00000000"), std::string::npos) << info;
    }
  }
}

// An MP4 plays while it downloads only when its index (moov) comes before
// the media (mdat); and the same project gives the same bytes.
TEST_F(ScreenFormats, Mp4HasItsIndexFirstAndTheSameProjectGivesTheSameBytes) {
  TempDir dir;
  const FormatCase& c = kFormats[0];
  for (const char* name : {"a.mp4", "b.mp4"}) {
    MakeProject(c, 0.6);
    ASSERT_TRUE(ExportAndWait(dir.File(name)));
    ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  }
  const std::string a = ReadFile(dir.File("a.mp4"));
  const std::vector<std::string> boxes = TopLevelBoxes(a);
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "ftyp");
  size_t moov = boxes.size();
  size_t mdat = boxes.size();
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i] == "moov" && moov == boxes.size()) moov = i;
    if (boxes[i] == "mdat" && mdat == boxes.size()) mdat = i;
  }
  ASSERT_LT(moov, boxes.size());
  ASSERT_LT(mdat, boxes.size());
  EXPECT_LT(moov, mdat);
  EXPECT_TRUE(a == ReadFile(dir.File("b.mp4")));
}

// The MPEG formats carry 29.97 but not an MP4 rate such as 15; MP4 takes it.
TEST_F(ScreenFormats, Mp4TakesRatesTheDiscFormatsRefuse) {
  TempDir dir;
  PutFrame(VE_FORMAT_DVD_NTSC, 720, 480);
  ASSERT_TRUE(Put(DISPID_VE_FrameRate, VariantFromR4(15.0f)));
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.4));
  EXPECT_FALSE(ExportAndWait(dir.File("refused.mpg")) && Editor().ExportStatus() == VE_EXPORT_SUCCEEDED);
  PutFrame(VE_FORMAT_MP4, 320, 240);
  ASSERT_TRUE(Put(DISPID_VE_FrameRate, VariantFromR4(15.0f)));
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.4));
  ASSERT_TRUE(ExportAndWait(dir.File("slow.mp4")));
  ASSERT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED) << Editor().LastExportError();
  EXPECT_EQ(Probe(dir.File("slow.mp4"))["video.r_frame_rate"], "15/1");
  EXPECT_EQ(CountFrames(dir.File("slow.mp4")), 6);
}

}  // namespace
}  // namespace videoedit_test
