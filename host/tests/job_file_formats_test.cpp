// The job file lines for the new formats and the clips' fits, read back
// through Reelwright's own readers.
#include <gtest/gtest.h>

#include "host/job_folder.h"
#include "host/manifest.h"
#include "host/tests/temp_folder.h"
#include "reelwright/job_files.h"

namespace host {
namespace {

// Gives each test a folder with the media files its manifests name. One byte of content is enough,
// since the tests only parse manifests and format or read lines and never decode media.
class JobFileFormatsTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Write("a.png", "x");
    Write("tone.wav", "x");
  }
  // Relative paths in the manifest are resolved against the test's folder, where SetUp put the
  // files.
  bool Parse(const std::string& text, Manifest& m, std::string& error) {
    return ParseManifest(text, m_strDir, m, &error);
  }
  // The job file's lines.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
      // Without a closing line break end is npos, and substr cuts the oversized count to what is
      // left.
      const size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      // Steps over both characters of the line break. For "20\r\nab\r\n" at goes 0, 4, 8 and the
      // loop ends, so a final line break adds no empty line.
      at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
  }
};

// The first line of the job file is the format code. For mp4 it is 20, plus 2 for 1080p or 4 for
// vertical, plus 1 for 30 frames a second: vertical at 30 gives 20 + 4 + 1 = 25. Leaving out the
// rate means 25.
TEST_F(JobFileFormatsTest, FormatsSizesAndRatesGiveTheirCodes) {
  struct Case {
    std::string fields;
    std::string code;
  };
  const Case cases[] = {
      {R"("format": "vcd")", "0"},
      {R"("format": "dvd")", "1"},
      {R"("format": "vcd-ntsc")", "10"},
      {R"("format": "svcd-ntsc")", "11"},
      {R"("format": "dvd-ntsc")", "12"},
      {R"("format": "mp4")", "20"},
      {R"("format": "mp4", "fps": 30)", "21"},
      {R"("format": "mp4", "size": "1080p")", "22"},
      {R"("format": "mp4", "size": "1080p", "fps": 30)", "23"},
      {R"("format": "mp4", "size": "vertical", "fps": 25)", "24"},
      {R"("format": "mp4", "size": "vertical", "fps": 30)", "25"},
  };
  for (const Case& c : cases) {
    Manifest m;
    std::string error;
    // The output name stays the same for every case, so the code can come only from the format,
    // size and fps fields.
    ASSERT_TRUE(Parse(R"({"output": "o.mp4", )" + c.fields + R"(, "clips": [{"path": "a.png", "start": 0, "end": 4}]})",
                      m, error))
        << error;
    EXPECT_EQ(Lines(FormatJobFile(m)).at(0), c.code) << c.fields;
  }
}

// The clips' fits go into the video lines' field after the flag, where
// Reelwright reads them; stretch, the default, writes the line as before.
TEST_F(JobFileFormatsTest, FitsReachReelwright) {
  Manifest m;
  std::string error;
  ASSERT_TRUE(Parse(R"({"output": "o.mp4", "format": "mp4",
      "clips": [{"path": "a.png", "start": 0, "end": 4},
                {"path": "a.png", "start": 4, "end": 8, "fit": "stretch"},
                {"path": "a.png", "start": 8, "end": 9, "fit": "contain", "flag": 2},
                {"path": "a.png", "start": 9, "end": 10, "fit": "contain", "bars": "black"},
                {"path": "a.png", "start": 10, "end": 11, "fit": "contain", "bars": "blur"}],
      "background_clips": [{"path": "a.png", "start": 0, "end": 11, "fit": "cover"}],
      "audio": [{"path": "tone.wav", "start": 0, "end": 11}]})",
                    m, error))
      << error;
  const std::vector<std::string> lines = Lines(FormatJobFile(m));
  // Six header lines, then one line for each of the five clips, the background clip and the sound,
  // in that order.
  ASSERT_EQ(lines.size(), 6u + 7u);
  // The expected ending is 14 characters long. Ending in the flag proves that no fit was appended,
  // whether stretch is left out, as here, or spelled out, as in the next line.
  EXPECT_EQ(lines[6].substr(lines[6].size() - 14), "|0.000|4.000|0");
  EXPECT_EQ(lines[7].substr(lines[7].size() - 14), "|4.000|8.000|0");
  // What the reader returns per line: -1 where no fit was written, 1 for contain with black bars,
  // which is also the default for bars, 2 for contain with blurred bars, 3 for cover. Sound has no
  // fit and reads as -1.
  const long expected[] = {-1, -1, 1, 1, 2, 3, -1};
  // The third clip sets both a flag and a fit, which shows that the added field leaves the flag
  // readable.
  const short flags[] = {0, 0, 2, 0, 0, 0, 0};
  for (size_t i = 0; i < 7; ++i) {
    MediaLine media;
    ASSERT_TRUE(ParseMediaLine(lines[6 + i].c_str(), media)) << lines[6 + i];
    EXPECT_EQ(media.nFit, expected[i]) << lines[6 + i];
    EXPECT_EQ(media.nFlag, flags[i]) << lines[6 + i];
  }
}

TEST_F(JobFileFormatsTest, MistakesNameTheirField) {
  // A valid clip list, so in the cases that use it the only mistake is the one under test.
  const std::string clip = R"("clips": [{"path": "a.png", "start": 0, "end": 4}])";
  struct Case {
    std::string text;
    std::string start;
  };
  // A value may be wrong in itself, such as 29.97, or only in its company: 30 is a valid rate, yet
  // refused with vcd-ntsc. Errors inside a list carry the index, as in clips[0].fit.
  const Case cases[] = {
      {R"({"output": "o", "format": "mp4", "size": "4k", )" + clip + "}", "size: must be"},
      {R"({"output": "o", "format": "dvd", "size": "1080p", )" + clip + "}", "size: goes only with"},
      {R"({"output": "o", "format": "mp4", "fps": 29.97, )" + clip + "}", "fps: must be 25 or 30"},
      {R"({"output": "o", "format": "mp4", "fps": 24, )" + clip + "}", "fps: must be 25 or 30"},
      {R"({"output": "o", "format": "vcd-ntsc", "fps": 30, )" + clip + "}", "fps: goes only with"},
      {R"({"output": "o", "format": "ntsc", )" + clip + "}", "format: unknown format \"ntsc\""},
      {R"({"output": "o", "format": "mp4", "clips": [{"path": "a.png", "start": 0, "end": 4, "fit": "fill"}]})",
       "clips[0].fit: must be"},
      {R"({"output": "o", "format": "mp4", "clips": [{"path": "a.png", "start": 0, "end": 4, "bars": "blur"}]})",
       "clips[0].bars: goes only with"},
      {R"({"output": "o", "format": "mp4", "clips": [{"path": "a.png", "start": 0, "end": 4, "fit": "contain",
           "bars": "white"}]})",
       "clips[0].bars: must be"},
      {R"({"output": "o", "format": "mp4", "audio": [{"path": "tone.wav", "start": 0, "end": 4, "fit": "cover"}], )" +
           clip + "}",
       "audio[0].fit: unknown field"},
  };
  for (const Case& c : cases) {
    Manifest m;
    std::string error;
    EXPECT_FALSE(Parse(c.text, m, error)) << c.text;
    // rfind from position 0 can match only at the very start, so the message has to open with the
    // field's name.
    EXPECT_EQ(error.rfind(c.start, 0), 0u) << "got: " << error;
  }
}

}  // namespace
}  // namespace host
