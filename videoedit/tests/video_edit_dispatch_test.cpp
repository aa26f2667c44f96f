// The component's dispatch interface: creation by class identifier,
// properties, argument checking and the refusals of bad media and outputs.
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/system/paths.h"
#include "videoedit/tests/editor_fixture.h"

namespace videoedit_test {
namespace {

using DispatchTest = EditorTest;

// The text from kVideoEditClsidText and the braced lower-case text must both create the component,
// so neither braces nor the case of the hex digits may decide the match.
TEST_F(DispatchTest, CreatedByClassIdentifierInEitherForm) {
  EXPECT_NE(CreateComponent(kVideoEditClsidText), nullptr);
  EXPECT_NE(CreateComponent("{90f929db-b6d8-493c-bbe4-c6c5afe12467}"), nullptr);
  // Only the last digit differs from the identifier above, 8 instead of 7, so a well-formed
  // identifier is not enough: the whole value has to match.
  EXPECT_EQ(CreateComponent("{90F929DB-B6D8-493C-BBE4-C6C5AFE12468}"), nullptr);
  EXPECT_EQ(StringFromCLSID(CLSID_VideoEdit), kVideoEditClsidText);
}

// Types are matched exactly and never converted. Each property first takes a good value, then is
// offered a wrong type, and is then read back, so the read shows what the refusal left behind.
TEST_F(DispatchTest, PropertiesTakeOnlyTheirOwnTypeAndSensibleValues) {
  struct Case {
    DISPID dispid;
    VARIANT good;
    VARIANT wrongType;
  };
  // Many rows offer the same number in another type, such as 576 as I2 and then as I4, or 24 and
  // then "24". There only the type can be the reason for the refusal, not the value.
  const Case cases[] = {
      {DISPID_VE_LevelA, VariantFromI2(0), VariantFromI4(0)},
      {DISPID_VE_FrameHeight, VariantFromI2(576), VariantFromI4(576)},
      {DISPID_VE_FrameWidth, VariantFromI2(720), VariantFromR8(720.0)},
      {DISPID_VE_ColorDepth, VariantFromI2(24), VariantFromBstr("24")},
      {DISPID_VE_OutputFormat, VariantFromI4(8), VariantFromI2(8)},
      {DISPID_VE_FrameRate, VariantFromR4(25.0f), VariantFromR8(25.0)},
      {DISPID_VE_SwitchA, VariantFromBool(TRUE), VariantFromI2(1)},
      {DISPID_VE_SwitchB, VariantFromBool(FALSE), VariantFromI4(0)},
      {DISPID_VE_SwitchC, VariantFromBool(TRUE), VARIANT{}},
      {DISPID_VE_OutputWidth, VariantFromI2(480), VariantFromR4(480.0f)},
      {DISPID_VE_OutputHeight, VariantFromI2(576), VariantFromBool(TRUE)},
      {DISPID_VE_SwitchD, VariantFromBool(FALSE), VariantFromBstr("")},
      {DISPID_VE_LevelB, VariantFromI2(0), VariantFromR4(0.0f)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Put(c.dispid, c.good)) << c.dispid;
    EXPECT_FALSE(Put(c.dispid, c.wrongType)) << c.dispid;
    VARIANT read;
    ASSERT_TRUE(m_pEditor->GetProperty(c.dispid, &read)) << c.dispid;
    EXPECT_TRUE(VariantEqual(read, c.good)) << c.dispid;  // the refused value changed nothing
  }
  // Values no encoder can use.
  for (SHORT side : {0, -2, 15, 351, 4098}) EXPECT_FALSE(Put(DISPID_VE_FrameWidth, VariantFromI2(side))) << side;
  // The type is right here and only the value is wrong: of the depths tried, 24 (above) and 32 are
  // taken and 16 is not.
  EXPECT_FALSE(Put(DISPID_VE_ColorDepth, VariantFromI2(16)));
  EXPECT_TRUE(Put(DISPID_VE_ColorDepth, VariantFromI2(32)));
  // NaN needs its own case because every ordered comparison with it is false: a check that only
  // asks whether the rate is too low or too high would let it through.
  for (float rate : {0.0f, -25.0f, 1000.0f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_FALSE(Put(DISPID_VE_FrameRate, VariantFromR4(rate))) << rate;
  }
  EXPECT_FALSE(Put(0x77, VariantFromI2(0)));
  // This DISPID belongs to a method. Setting it as a property must be refused and must not start
  // an export.
  EXPECT_FALSE(Put(DISPID_VE_ExportVideo, VariantFromBstr("x")));
}

TEST_F(DispatchTest, MethodsRefuseWrongArgumentCountsAndTypesWithoutEffect) {
  struct Method {
    DISPID dispid;
    std::vector<VARIANT> args;
  };
  const std::string clip = Fixture("green.bmp");
  // Each list is a call with the right count and types, on media that other tests open, so a
  // refusal below comes from the one change made to it. The export path could not be written
  // anyway, so for that method the proof lies in the checks after the loop: no finish and no
  // export status.
  const std::vector<Method> methods = {
      {DISPID_VE_AddAudio, {VariantFromBstr(Fixture("tone440.mp3")), VariantFromR8(0), VariantFromR8(1)}},
      {DISPID_VE_AddVideo, {VariantFromBstr(clip), VariantFromR8(0), VariantFromR8(1), VariantFromI2(0)}},
      {DISPID_VE_AddBgVideo, {VariantFromBstr(clip), VariantFromR8(0), VariantFromR8(1), VariantFromI2(0)}},
      {DISPID_VE_AddEffect, {VariantFromI2(1), VariantFromR8(0), VariantFromR8(1)}},
      {DISPID_VE_AddBgAudio, {VariantFromBstr(Fixture("tone440.mp3")), VariantFromR8(0), VariantFromR8(1)}},
      {DISPID_VE_AddVideoEx,
       {VariantFromBstr(clip), VariantFromR8(0), VariantFromR8(1), VariantFromI2(0), VariantFromI2(1),
        VariantFromR8(1)}},
      {DISPID_VE_AddOverlayPicture,
       {VariantFromBstr(Fixture("overlay.png")), VariantFromI4(0), VariantFromI4(0), VariantFromR8(0), VariantFromR8(1),
        VariantFromBool(FALSE)}},
      {DISPID_VE_ExportVideo, {VariantFromBstr("/nonexistent/out.mpg")}},
  };
  // Every list needs at least one argument, because the shorter copy is built by dropping the
  // last. ExportVideo has just one, so its shorter call has none.
  for (const Method& m : methods) {
    // One argument missing, one too many.
    std::vector<VARIANT> shorter(m.args.begin(), m.args.end() - 1);
    std::vector<VARIANT> longer = m.args;
    longer.push_back(VariantFromI2(0));
    // Starts as a number so that a result left untouched by the failed call shows up: it must come
    // back as a boolean false.
    VARIANT result = VariantFromI4(7);
    EXPECT_FALSE(m_pEditor->Invoke(m.dispid, shorter, &result)) << m.dispid;
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_FALSE(VariantIsTrue(result));
    // The caller may pass no place for the result, and a refusal has to cope with that.
    EXPECT_FALSE(m_pEditor->Invoke(m.dispid, longer, nullptr)) << m.dispid;
    // Each argument in turn of a wrong type.
    for (size_t i = 0; i < m.args.size(); ++i) {
      std::vector<VARIANT> wrong = m.args;
      // Picks a type that is sure to differ from the right one: text becomes the number 1, and
      // anything else becomes the text "1". For AddVideo the path turns into I4 1, and the start
      // 0.0 into "1".
      wrong[i] = m.args[i].vt == VT_BSTR ? VariantFromI4(1) : VariantFromBstr("1");
      EXPECT_FALSE(m_pEditor->Invoke(m.dispid, wrong, &result)) << m.dispid << " argument " << i;
      EXPECT_FALSE(VariantIsTrue(result));
    }
  }
  const auto& project = Editor().Project();
  EXPECT_TRUE(project.IsEmpty());
  EXPECT_TRUE(project.Effects().empty());
  // A malformed call does not mark the project incomplete, unlike a file that cannot be read, so
  // it cannot make a later export fail.
  EXPECT_FALSE(project.IsIncomplete());
  // No export was attempted, so nothing is owed.
  DrainQueue();
  EXPECT_EQ(m_nFinished, 0);
  EXPECT_EQ(Editor().ExportStatus(), VE_EXPORT_NONE);
  // Methods without arguments take none; unknown DISPIDs do nothing.
  EXPECT_FALSE(m_pEditor->Invoke(DISPID_VE_NewProject, {VariantFromI2(0)}, nullptr));
  EXPECT_FALSE(m_pEditor->Invoke(0x55, {}, nullptr));
  // A property's DISPID cannot be invoked as a method, the counterpart of putting a value to
  // ExportVideo above.
  EXPECT_FALSE(m_pEditor->Invoke(DISPID_VE_FrameWidth, {}, nullptr));
  VARIANT none = VariantFromI2(3);
  // Stopping with no export running still succeeds. The method returns nothing, so the preset
  // number has to be replaced by an empty variant.
  EXPECT_TRUE(m_pEditor->Invoke(DISPID_VE_StopExport, {}, &none));
  EXPECT_EQ(none.vt, VT_EMPTY);
}

TEST_F(DispatchTest, SpansMustEndAfterTheyStart) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // In order: an empty span, a reversed one, a start before 0, NaN at either end, an endless span,
  // and one that is finite but far too long at 1e9 seconds.
  const double spans[][2] = {{2.0, 2.0}, {2.0, 1.0}, {-1.0, 1.0}, {nan, 1.0}, {0.0, nan}, {0.0, inf}, {0.0, 1e9}};
  for (const auto& s : spans) {
    EXPECT_FALSE(AddVideo(Fixture("green.bmp"), s[0], s[1])) << s[0] << " " << s[1];
    EXPECT_FALSE(AddBgVideo(Fixture("green.bmp"), s[0], s[1]));
    EXPECT_FALSE(AddAudio(Fixture("tone440.mp3"), s[0], s[1]));
    EXPECT_FALSE(AddBgAudio(Fixture("tone440.mp3"), s[0], s[1]));
    EXPECT_FALSE(AddEffect(1, s[0], s[1]));
    // A picture starting before 0 is shown from 0 (below).
    if (s[0] >= 0.0 || std::isnan(s[0])) {
      // NaN >= 0.0 is false, so the isnan test is what keeps the NaN start among the refused ones;
      // only the span from -1.0 is passed over.
      EXPECT_FALSE(AddOverlay(Fixture("overlay.png"), 0, 0, s[0], s[1]));
    }
  }
  // Refused spans add nothing but do not spoil the project: there is
  // nothing to show in them.
  EXPECT_TRUE(Editor().Project().IsEmpty());
  EXPECT_FALSE(Editor().Project().IsIncomplete());
  // The span 0 to 1 is good here, so the refusal comes from the last argument: NaN is caught
  // outside the start and end as well.
  EXPECT_FALSE(Call(DISPID_VE_AddVideoEx, {VariantFromBstr(Fixture("green.bmp")), VariantFromR8(0), VariantFromR8(1),
                                           VariantFromI2(0), VariantFromI2(1), VariantFromR8(nan)}));
}

TEST_F(DispatchTest, MediaOfTheWrongKindOrUnreadableIsRefused) {
  EXPECT_TRUE(AddVideo(Fixture("green.bmp"), 0, 1));
  EXPECT_TRUE(AddVideo(Fixture("red.jpg"), 0, 1));
  EXPECT_TRUE(AddVideo(Fixture("ramp.mkv"), 0, 1));
  EXPECT_TRUE(AddAudio(Fixture("loud.avi"), 0, 1));  // a video's sound is sound
  EXPECT_TRUE(AddOverlay(Fixture("overlay.png"), 0, 0, 0, 1));
  // "Z:\...\字幕.png", the way a program names it: Windows style, GBK.
  const std::string chineseName = ToWindowsPath(Fixture("\xE5\xAD\x97\xE5\xB9\x95.png").c_str());
  // Each character takes three bytes in UTF-8 and two in GBK: E5 AD 97 becomes D7 D6, and E5 B9 95
  // becomes C4 BB. Checked first, so that the add below is known to receive a GBK name after a
  // backslash.
  ASSERT_NE(chineseName.find("\\\xD7\xD6\xC4\xBB.png"), std::string::npos);
  EXPECT_TRUE(AddOverlay(chineseName, 0, 0, 0, 1));
  EXPECT_TRUE(AddVideo(ToWindowsPath(Fixture("green.bmp").c_str()), 0, 1));
  // Has to be asked before the bad files are tried, since a refused one sets this flag.
  EXPECT_FALSE(Editor().Project().IsIncomplete());

  struct Bad {
    const char* what;
    // A pointer to one of the fixture's add methods, so that a single loop can try them all. Only
    // methods taking a path, a start and an end fit; AddOverlay also takes a position and is tried
    // separately below.
    bool (EditorTest::*add)(const std::string&, double, double);
    std::string path;
  };
  // In the last row 0x81 opens a two-byte GBK character, but the dot after it (0x2E) cannot be a
  // second byte, so the name has no valid conversion.
  const Bad bad[] = {
      {"missing", &EditorTest::AddVideo, Fixture("missing.avi")},
      {"cut-off video", &EditorTest::AddBgVideo, Fixture("broken.avi")},
      {"text as picture", &EditorTest::AddVideo, Fixture("text.png")},
      {"picture as sound", &EditorTest::AddAudio, Fixture("green.bmp")},
      {"sound as picture", &EditorTest::AddVideo, Fixture("tone440.mp3")},
      {"a folder", &EditorTest::AddBgAudio, Fixture("")},
      {"invalid GBK name", &EditorTest::AddVideo, Fixture("\x81.png")},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE((this->*b.add)(b.path, 0.0, 1.0)) << b.what;
  }
  EXPECT_FALSE(AddOverlay(Fixture("ramp.mkv"), 0, 0, 0, 1));  // overlays are pictures
  EXPECT_TRUE(Editor().Project().IsIncomplete());
}

// The good clip alone could be exported, but the project remembers that a file was refused, and
// the export fails rather than leave that part out unnoticed.
TEST_F(DispatchTest, ARefusedFileFailsTheExportWhichStillEndsWithOneFinish) {
  TempDir dir;
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.4));
  EXPECT_FALSE(AddVideo(Fixture("missing.avi"), 0.4, 0.8));
  const std::string out = dir.File("out.mpg");
  EXPECT_FALSE(Export(out));
  // Nothing is written, and the finish comes later through the queue, never
  // from inside the call.
  EXPECT_FALSE(FileExists(out));
  EXPECT_EQ(m_nFinished, 0);
  EXPECT_TRUE(Editor().LastExportFailed());
  EXPECT_FALSE(Editor().LastExportError().empty());
  DrainQueue();
  EXPECT_EQ(m_nFinished, 1);
  // The failure comes before any encoding, so no progress is reported, only the finish.
  EXPECT_TRUE(m_progress.empty());
  // The program can ask through the dispatch interface too.
  VARIANT failed;
  VARIANT status;
  VARIANT error;
  EXPECT_TRUE(m_pEditor->Invoke(DISPID_VE_LastExportFailed, {}, &failed));
  EXPECT_TRUE(VariantIsTrue(failed));
  EXPECT_TRUE(m_pEditor->Invoke(DISPID_VE_ExportStatus, {}, &status));
  EXPECT_EQ(status.lVal, VE_EXPORT_FAILED);
  EXPECT_TRUE(m_pEditor->Invoke(DISPID_VE_LastExportError, {}, &error));
  EXPECT_EQ(error.vt, VT_BSTR);
  // The message names the input that was refused, not the output, and ends with the system's
  // reason.
  EXPECT_EQ(error.bstrVal, "cannot read " + Fixture("missing.avi") + ": No such file or directory");

  // A new project starts clean and exports.
  ASSERT_TRUE(Call(DISPID_VE_NewProject, {}));
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.4));
  ASSERT_TRUE(ExportAndWait(out));
  // The count runs on through the test: one finish for the failed export and one for this one.
  EXPECT_EQ(m_nFinished, 2);
  EXPECT_FALSE(Editor().LastExportFailed());
  EXPECT_EQ(Editor().ExportStatus(), VE_EXPORT_SUCCEEDED);
  EXPECT_GT(FileSize(out), 0);
}

TEST_F(DispatchTest, UnwritableOutputAndEmptyProjectFailWithOneFinish) {
  TempDir dir;
  // An empty project.
  EXPECT_FALSE(Export(dir.File("empty.mpg")));
  DrainQueue();
  EXPECT_EQ(m_nFinished, 1);
  EXPECT_TRUE(Editor().LastExportFailed());
  EXPECT_FALSE(FileExists(dir.File("empty.mpg")));

  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.4));
  // A missing folder, a place where no file can be created, and an existing folder. The messages
  // are compared only from their start (rfind at position 0), because a system reason may follow
  // the path.
  for (const std::string& out : {dir.File("no/such/folder/out.mpg"), std::string("/proc/out.mpg"), dir.Path()}) {
    EXPECT_FALSE(Export(out)) << out;
    EXPECT_TRUE(Editor().LastExportFailed()) << out;
    // The caller can tell which file and why.
    EXPECT_EQ(Editor().LastExportError().rfind((out == dir.Path() ? "not a regular file: " : "cannot write ") + out, 0),
              0u)
        << Editor().LastExportError();
  }
  // Still the message of the loop's last output, the folder. Here the whole text is compared: no
  // system reason follows the path.
  EXPECT_EQ(Editor().LastExportError(), "not a regular file: " + dir.Path());
  Export(dir.File("no/such/folder/out.mpg"));
  EXPECT_EQ(Editor().LastExportError(), "cannot write " + dir.File("no/such/folder/out.mpg") + ": No such file or directory");
  DrainQueue();
  // One finish for the empty project, three from the loop and one for the repeated export: 1 + 3 +
  // 1 = 5. Failures that pile up before the queue runs are not merged; each keeps its own finish.
  EXPECT_EQ(m_nFinished, 5);
}

// The finished file replaces the output by a rename, so an output that is
// a pipe (or a device, or a link to one) would be replaced by a video file:
// it is refused before anything is written, and left as it was.
TEST_F(DispatchTest, AnOutputThatIsNoRegularFileIsRefusedAndLeftAlone) {
  TempDir dir;
  const std::string fifo = dir.File("pipe.mpg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The link's target is the pipe, so the check has to follow links: looking at the link alone
  // would not show what lies behind it.
  ASSERT_EQ(symlink(fifo.c_str(), dir.File("link.mpg").c_str()), 0);
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.4));
  for (const std::string& out : {fifo, dir.File("link.mpg")}) {
    EXPECT_FALSE(Export(out)) << out;
    EXPECT_NE(Editor().LastExportError().find("not a regular file"), std::string::npos) << Editor().LastExportError();
  }
  DrainQueue();
  EXPECT_EQ(m_nFinished, 2);
  struct stat st {};
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  int nFiles = 0;
  // is_regular_file follows links, so neither the pipe nor the link to it counts, and a leftover
  // partial file would make the sum 1.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) nFiles += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(nFiles, 0);  // no partial file either
}

TEST_F(DispatchTest, AnOutputThatIsAnInputIsRefusedAndLeftAlone) {
  TempDir dir;
  const std::string copy = dir.File("green.bmp");
  // Capture gives back what the command printed, so the "ok" after && is how the test learns that
  // the copy succeeded.
  ASSERT_TRUE(Capture("cp " + Fixture("green.bmp") + " " + copy + " && echo ok").find("ok") != std::string::npos);
  const int64_t size = FileSize(copy);
  ASSERT_TRUE(AddVideo(copy, 0.0, 0.4));
  // The same file under another spelling: the extra "/./" means that comparing the two paths as
  // plain text would miss the match.
  EXPECT_FALSE(Export(dir.Path() + "/./green.bmp"));
  // Opening the output for writing would already have cut the input to nothing, so an unchanged
  // size shows that the refusal came first.
  EXPECT_EQ(FileSize(copy), size);
  DrainQueue();
  EXPECT_EQ(m_nFinished, 1);
  EXPECT_TRUE(Editor().LastExportFailed());
}

// An overlay picture is read only as far as its header when it is added;
// one whose data does not decode fails the export when it starts.
TEST_F(DispatchTest, AnOverlayThatDoesNotDecodeFailsTheExport) {
  TempDir dir;
  const std::string cut = dir.File("cut.png");
  // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes together. Cutting
  // at 40 keeps the picture's size readable but leaves no pixel data.
  ASSERT_NE(Capture("head -c 40 " + Fixture("overlay.png") + " > " + cut + " && echo ok").find("ok"),
            std::string::npos);
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.4));
  EXPECT_TRUE(AddOverlay(cut, 0, 0, 0.0, 0.4));
  EXPECT_FALSE(Export(dir.File("out.mpg")));
  DrainQueue();
  EXPECT_EQ(m_nFinished, 1);
  EXPECT_TRUE(Editor().LastExportFailed());
  EXPECT_NE(Editor().LastExportError().find("cannot decode"), std::string::npos) << Editor().LastExportError();
  EXPECT_FALSE(FileExists(dir.File("out.mpg")));
  int nFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) nFiles += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(nFiles, 1);  // cut.png alone
}

// The failed export has queued its finish but not delivered it. The stop has to come before
// DrainQueue, and it withdraws that finish, so the count stays 0.
TEST_F(DispatchTest, AStopBeforeTheOwedFinishCancelsIt) {
  EXPECT_FALSE(Export("/nonexistent/out.mpg"));
  ASSERT_TRUE(Call(DISPID_VE_StopExport, {}));
  DrainQueue();
  EXPECT_EQ(m_nFinished, 0);
}

TEST_F(DispatchTest, MpegFormatsRefuseFrameRatesTheyCannotCarry) {
  TempDir dir;
  // Setting the rate succeeds, since 15 is a rate that MP4 can carry. Whether the output format
  // can carry it is decided only at the export, which names the frame rate as its reason.
  ASSERT_TRUE(Put(DISPID_VE_FrameRate, VariantFromR4(15.0f)));
  ASSERT_TRUE(AddVideo(Fixture("green.bmp"), 0.0, 0.4));
  EXPECT_FALSE(Export(dir.File("out.mpg")));
  EXPECT_NE(Editor().LastExportError().find("frame rate"), std::string::npos);
}

}  // namespace
}  // namespace videoedit_test
