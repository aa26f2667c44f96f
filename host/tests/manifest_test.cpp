/*
 * Runs manifest texts through ParseManifest and checks both outcomes. A complete project must come
 * back with its file names joined to the manifest's folder and its fields filled in; a faulty one
 * must be refused with a one-line error that begins with the field at fault. The fixture first
 * puts the files the manifests refer to into a temporary folder, because the parser refuses media
 * and lyrics that do not exist. Reading a manifest from disk is tried only for a file that is not
 * there.
 */
#include "host/manifest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/tests/temp_folder.h"

namespace host {
namespace {

class ManifestTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // The parser asks only that media files exist: "x" is neither a PNG nor a WAV, and the whole
    // project below still parses.
    Write("a.png", "x");
    Write("tone.wav", "x");
    Write("song.lrc", "[00:01.00]x\n");
  }
  // Hands over the fixture's folder as the one that relative names start from, so "a.png" in a
  // text becomes m_strDir + "/a.png".
  bool Parse(const std::string& text, Manifest& m, std::string& error) {
    return ParseManifest(text, m_strDir, m, &error);
  }
};

TEST_F(ManifestTest, AWholeProjectReadsWithPathsFromItsFolder) {
  Manifest m;
  std::string error;
  // The output need not exist yet, only its folder. The align block has to be there because "cut"
  // timing is refused without one.
  ASSERT_TRUE(Parse(R"({"output": "out.mpg", "format": "svcd",
      "clips": [{"path": "a.png", "start": 0, "end": 4.5, "flag": 1}],
      "background_clips": [{"path": "a.png", "start": 0, "end": 20}],
      "audio": [{"path": "tone.wav", "start": 1, "end": 21}],
      "lyrics": {"file": "song.lrc", "timing": "cut", "align": {"name": "intro", "start": 2, "end": 3}}})",
                    m, error))
      << error;
  EXPECT_EQ(m.strOutput, m_strDir + "/out.mpg");
  EXPECT_EQ(m.format, OutputFormat::kSvcd);
  EXPECT_EQ(FormatCode(m.format), 2);
  ASSERT_EQ(m.clips.size(), 1u);
  EXPECT_EQ(m.clips[0].strPath, m_strDir + "/a.png");
  EXPECT_DOUBLE_EQ(m.clips[0].dEnd, 4.5);
  EXPECT_EQ(m.clips[0].nFlag, 1);
  // The audio ends last, at 21, after the background at 20 and the clip at 4.5, so the length
  // cannot come from the clips alone.
  EXPECT_DOUBLE_EQ(m.Length(), 21.0);
  // Stops the test here if there are no lyrics, since the next lines reach into the optional.
  ASSERT_TRUE(m.lyrics.has_value());
  EXPECT_TRUE(m.lyrics->bCutMode);
  EXPECT_EQ(m.lyrics->align->strName, "intro");
}

// Each mistake is one line that starts with the field it is about.
TEST_F(ManifestTest, EveryMistakeNamesItsField) {
  // A valid clips field to splice into the texts below, so that the mistake under test is the only
  // one and no message about a missing clip can take its place.
  const std::string clip = R"("clips": [{"path": "a.png", "start": 0, "end": 4}])";
  struct Case {
    std::string text;
    std::string start;
  };
  // Lines and columns count from 1: in the first text the bare word vcd follows two blanks, the
  // eight characters of "format" with its quotes, a colon and a blank, which puts it at column 13.
  // The flag 18446744073709551615 is 2^64 - 1, which would become -1 if it were narrowed before
  // its range is checked. The end of 36000.5 is half a second past the limit.
  const Case cases[] = {
      {"{\"output\": \"o.mpg\",\n  \"format\": vcd}", "manifest is not JSON at line 2, column 13"},
      {"[1]", "manifest: must be an object"},
      {R"({"output": "o.mpg", "format": "avi", )" + clip + "}", "format: unknown format \"avi\""},
      {R"({"output": "o.mpg", )" + clip + "}", "format: missing"},
      {R"({"output": 7, "format": "vcd", )" + clip + "}", "output: must be a string, not a number"},
      {R"({"output": "o.mpg", "format": "vcd"})", "clips: the project needs a clip"},
      {R"({"output": "o.mpg", "format": "vcd", "clips": [{"path": "b.png", "start": 0, "end": 4}]})",
       "clips[0].path: no such file"},
      {R"({"output": "o.mpg", "format": "vcd", "clips": [{"path": "a.png", "start": "0", "end": 4}]})",
       "clips[0].start: must be a number of seconds, not a string"},
      {R"({"output": "o.mpg", "format": "vcd", "clips": [{"path": "a.png", "start": 4, "end": 4}]})",
       "clips[0].end: must be later than start"},
      {R"({"output": "o.mpg", "format": "vcd", "clips": [{"path": "a.png", "start": 0, "end": 4, "fx": 1}]})",
       "clips[0].fx: unknown field"},
      {R"({"output": "o.mpg", "format": "vcd", "audio": {}, )" + clip + "}", "audio: must be an array"},
      {R"({"output": "no/such/o.mpg", "format": "vcd", )" + clip + "}", "output: no folder"},
      {R"({"output": "a|b.mpg", "format": "vcd", )" + clip + "}", "output: must not contain '|'"},
      {R"({"output": "a.png", "format": "vcd", )" + clip + "}", "output: is one of the project's media files"},
      {R"({"output": "o.mpg", "format": "vcd", "lyrics": {"file": "song.lrc", "timing": "cut"}, )" + clip + "}",
       "lyrics.align: is needed"},
      {R"({"output": "o.mpg", "format": "vcd", "lyrics": {"file": "song.lrc", "timing": "late"}, )" + clip + "}",
       "lyrics.timing: must be"},
      {R"({"output": "o.mpg", "format": "vcd", "lyrics": {"file": "x.lrc"}, )" + clip + "}",
       "lyrics.file: no such file"},
      {R"({"output": "o.mpg", "format": "vcd", "colour": 1, )" + clip + "}", "colour: unknown field"},
      // Numbers beyond a double, a flag that would wrap into the range,
      // spans the video component would refuse, a key given twice.
      {R"({"output": "o.mpg", "format": "vcd", "clips": [{"path": "a.png", "start": 0, "end": 1e400}]})",
       "manifest: a number is out of range"},
      {R"({"output": "o.mpg", "format": "vcd", "clips": [{"path": "a.png", "start": 0, "end": 4, "flag": 18446744073709551615}]})",
       "clips[0].flag: must be an integer from -32768 to 32767"},
      {R"({"output": "o.mpg", "format": "vcd", "clips": [{"path": "a.png", "start": 0, "end": 36000.5}]})",
       "clips[0].end: must lie between 0 and 36000 seconds"},
      {R"({"output": "o.mpg", "format": "vcd", "format": "dvd", )" + clip + "}",
       "manifest: the key \"format\" is given twice in one object"},
      {R"({"output": "o.mpg", "format": "vcd", "clips": [{"path": "a.png\u0000.txt", "start": 0, "end": 4}]})",
       "clips[0].path: must not contain '|', a line end or a NUL character"},
      // Values and keys quoted in the message keep it one line: their
      // control characters are written as JSON writes them.
      {R"({"output": "o.mpg", "format": "a\nb\u001b[2J", )" + clip + "}",
       "format: unknown format \"a\\nb\\u001b[2J\""},
      {R"({"output": "o.mpg", "format": "vcd", "x\r\ny": 1, )" + clip + "}", "x\\r\\ny: unknown field"},
      {R"({"output": "o.mpg", "format": "vcd", "a\t": 1, "a\t": 2, )" + clip + "}",
       "manifest: the key \"a\\t\" is given twice in one object"},
  };
  // The manifest and the error are new for each case, so a message left from the case before
  // cannot satisfy the checks.
  for (const Case& c : cases) {
    Manifest m;
    std::string error;
    EXPECT_FALSE(Parse(c.text, m, error)) << c.text;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix; the rest of the message may be worded freely.
    EXPECT_EQ(error.rfind(c.start, 0), 0u) << "got: " << error;
    // Where char is signed, the bytes of UTF-8 text beyond ASCII are negative and would pass for
    // control characters without the ch >= 0 test.
    EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](char ch) { return ch >= 0 && ch < 0x20; })) << error;
  }
}

// The fixture never writes none.json, so this fails at reading, before there is a field to name;
// the error speaks of the manifest itself.
TEST_F(ManifestTest, AMissingManifestFileIsOneLine) {
  Manifest m;
  std::string error;
  EXPECT_FALSE(ReadManifestFile(Path("none.json"), m, &error));
  EXPECT_EQ(error.rfind("cannot read the manifest", 0), 0u) << error;
}

}  // namespace
}  // namespace host
