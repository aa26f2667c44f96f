// The main dialog on the headless driver with a recording control: the
// calls each mode makes, the window hidden, the messages the host's windows
// get, the refusals, the exit request and the shell.
#include "reelwright/reelwright_dlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <thread>

#include "platform/afx/afx_controls.h"
#include "platform/testing/gbk_text.h"
#include "reelwright/exit_signals.h"
#include "reelwright/job_stop.h"
#include "reelwright/tests/reelwright_fixture.h"

namespace reelwright_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Outcome = CReelwrightDlg::Outcome;

// Run appends the arguments straight to this path, so each argument string brings its own leading
// space. Empty arguments leave the line ending in ".exe" with no space after it, which is the
// no-job case.
const char* const kExe = "Z:\\opt\\pl\\reelwright.exe";
// The expected texts go through Gbk because the tests compare them byte for byte with the text the
// message box recorded, or look up a window by them.
const std::string kJobFileMessage = Gbk(u8"程序在C盘创建临时文件时发生意外！有可能您的C盘没有写权限！");
const std::string kConfusionMessage = Gbk(u8"程序在运行过程中发生混乱导致错误！");
const std::string kAboutTitle = Gbk(u8"关于 Reelwright");

// The calls that come first in each mode but None, in this order. A log that holds just these five
// means the job was refused before any of its settings were put.
const std::vector<std::string> kReset = {"SwitchD=0", "LevelB=0", "SwitchC=0", "SwitchA=0", "SwitchB=0"};

// The first list is taken by value, so kReset is copied and the shared constant stays as it is.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A test writes its job files, calls Run and then reads three places: the recorded control calls
// in m_log, the messages in m_pHost and the result in m_pDlg. The dialog stays alive after Run so
// that its outcome can still be asked for.
class DialogTest : public ShellTest {
 protected:
  // A signal given to TakeExitSignal is held outside the dialog. Forgetting it here keeps it from
  // the next test even when a failed ASSERT left the test before its own clean-up.
  void TearDown() override {
    ForgetExitSignal();
    ShellTest::TearDown();
  }
  // Runs the dialog with a command line; steps run in its modal loop once
  // the initialisation has returned.
  INT_PTR Run(const std::string& strArgs, std::vector<std::function<void()>> steps = {}) {
    // The text is kept in a member, so the pointer passed on the next line stays valid until
    // another Run assigns new text.
    m_strCommandLine = std::string(kExe) + strArgs;
    // The assignment builds the new dialog before it destroys an old one. Tests that run more than
    // once therefore reset m_pDlg first, so that two dialogs never overlap.
    m_pDlg = std::make_unique<CReelwrightDlg>(nullptr, m_pJob.get(), m_strCommandLine.c_str());
    // DoModal blocks until the dialog closes, so the steps must be queued before it. Each is
    // queued by itself: the About box test needs the message posted by one step to be handled
    // before the next step looks for the box.
    for (auto& step : steps) headless::WhenIdle(std::move(step));
    const INT_PTR nResult = m_pDlg->DoModal();
    headless::RunUntilIdle();  // posts still on their way to the host
    return nResult;
  }
  // A step that checks the hidden window and fires events.
  std::function<void()> Hidden() {
    // The lambda captures this and reads m_pDlg only when it runs. Hidden() is evaluated as an
    // argument of Run, at a time when the dialog does not exist yet.
    return [this] {
      HWND h = m_pDlg->GetSafeHwnd();
      // An ASSERT in a step returns from that lambda only; the dialog and the rest of the test go
      // on.
      ASSERT_NE(h, nullptr);
      EXPECT_FALSE(IsWindowVisible(h));
      RECT rc;
      GetWindowRect(h, &rc);
      EXPECT_EQ(rc.right - rc.left, 0);
      EXPECT_EQ(rc.bottom - rc.top, 0);
      // WS_EX_APPWINDOW would force a taskbar button and WS_EX_TOOLWINDOW keeps a window out of
      // the taskbar and the Alt+Tab list, so hiding needs the first cleared and the second set.
      const DWORD dwExStyle = static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE));
      EXPECT_EQ(dwExStyle & WS_EX_APPWINDOW, 0u);
      EXPECT_NE(dwExStyle & WS_EX_TOOLWINDOW, 0u);
    };
  }
  // The header is six lines: the format code, the output file, TRUE or FALSE for the lyrics, the
  // picture folder, and two lines that the tests keep the same. Media lines follow, one call each.
  // Lines may end in LF or CRLF; the tests use both.
  void WriteAllJob(const std::string& strHeader, const std::string& strMedia = "") {
    Write("c/winpldll/finalvcdpass.ini", strHeader + strMedia);
  }

  // Declared before m_pDlg and so destroyed after it: the dialog never outlives the text it was
  // given.
  std::string m_strCommandLine;
  std::unique_ptr<CReelwrightDlg> m_pDlg;
};

// The mode comes from the text after ".exe ". A line that holds both words, " all newone|...", is
// still mode All, and text that starts with neither word, such as " 7<3>x*1|010?D:\work", is
// Plain.
TEST_F(DialogTest, ModeSelection) {
  struct Case {
    const char* pszArgs;  // after the program path
    JobMode mode;
  };
  const Case cases[] = {
      {" all", JobMode::All},
      {" all newone|a|b|C:\\o.avi|1|0", JobMode::All},
      {" newone|a|b|C:\\o.avi|1|0", JobMode::NewOne},
      {" 7<3>x*1|010?D:\\work", JobMode::Plain},
      {"", JobMode::None},
  };
  for (const Case& c : cases) {
    WriteAllJob("0\nC:\\out.mpg\nFALSE\n\nempty||\nFALSE\n");
    Run(c.pszArgs, {[this] { Control().FireFinished(); }});
    EXPECT_EQ(m_pDlg->GetMode(), c.mode) << c.pszArgs;
    // Without a mode the control gets no call at all, not even the reset.
    if (c.mode == JobMode::None) {
      EXPECT_TRUE(m_log.empty());
    } else {
      // The size is asserted first because begin() + 5 on a shorter log would run past its end.
      // Only the first five entries are compared, since what follows differs by mode.
      ASSERT_GE(m_log.size(), 5u);
      EXPECT_THAT(std::vector<std::string>(m_log.begin(), m_log.begin() + 5), ElementsAreArray(kReset))
          << c.pszArgs;
    }
    // The dialog goes before the log is cleared, so a call recorded while it is destroyed cannot
    // count for the next case.
    m_pDlg.reset();
    m_log.clear();
  }
}

// The closing quote stands between ".exe" and the space, so ".exe " does not occur in the line and
// no mode is found, although "all" follows. The dialog is built directly here because Run would
// put the unquoted path in front.
TEST_F(DialogTest, AQuotedProgramPathClosesAtOnce) {
  m_strCommandLine = "\"Z:\\opt\\pl\\reelwright.exe\" all";
  CReelwrightDlg dlg(nullptr, m_pJob.get(), m_strCommandLine.c_str());
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetMode(), JobMode::None);
  EXPECT_EQ(dlg.GetOutcome(), Outcome::kNone);
  EXPECT_TRUE(m_pHost->m_notes.empty());
  EXPECT_TRUE(controls::RecordedMessageBoxes().empty());
}

TEST_F(DialogTest, ModeAllPutsTheJobAndItsLyricPicturesThenReportsToTheHost) {
  // The last end time in the media lines is 20, from AddBgAudio, and that is where the last lyric
  // picture ends. The line "nothing here" names no call and is passed over without stopping the
  // job.
  WriteAllJob(
      "0\r\nC:\\out\\job.mpg\r\nTRUE\r\nC:\\pics\r\nempty||\r\nFALSE\r\n",
      "AddVideo|C:\\v.avi|0|12|1\r\nnothing here\r\nAddBgAudio|C:\\bg.mp3|0|20\r\nAddAudio|C:\\a.mp3|1.5|10\r\n");
  // Line 0 has pictures 0 to 1, line 1 none, line 2 picture 2.
  Write("c/winpldll/finallrcpass.ini", "1\r\n1\r\n2\r\n");
  // The tag line [ti:x] has no time, so it is not counted as a lyric, but it still takes up a
  // line: the number file's second entry belongs to it. The repeated 1 there means it adds no
  // picture.
  Write("c/winpldll/lrc.lrc", "[00:10.000]first\r\n[ti:x]\r\n[00:15.000]second\r\n");
  Run(" all", {Hidden(), [this] {
                 Control().FireProgress(0.5, 20.0);
                 Control().FireProgress(1.0, 20.0);
                 Control().FireProgress(5.0, 20.0);
                 Control().FireFinished();
               }});
  EXPECT_EQ(m_pDlg->GetOutcome(), Outcome::kSucceeded);
  EXPECT_EQ(m_pDlg->GetLyricCount(), 2);
  EXPECT_THAT(m_log,
              ElementsAreArray(Concat(kReset, {
                                                  "ColorDepth=24",
                                                  "FrameWidth=352",
                                                  "FrameHeight=288",
                                                  "OutputWidth=352",
                                                  "OutputHeight=288",
                                                  "FrameRate=25",
                                                  "OutputFormat=0",
                                                  "NewProject()",
                                                  "AddVideo(C:\\v.avi, 0, 12, 1)",
                                                  "AddBgAudio(C:\\bg.mp3, 0, 20)",
                                                  "AddAudio(C:\\a.mp3, 1.5, 10)",
                                                  "SwitchC=1",
                                                  "SwitchA=1",
                                                  "AddOverlayPicture(C:\\pics\\PLOutBuffer\\0LRC.png, 0, 258, 10, "
                                                  "10.08, 0)",
                                                  "AddOverlayPicture(C:\\pics\\PLOutBuffer\\1LRC.png, 0, 258, 10.08, "
                                                  "15, 0)",
                                                  "AddOverlayPicture(C:\\pics\\PLOutBuffer\\2LRC.png, 0, 258, 15, "
                                                  "20, 0)",
                                                  "ExportVideo(C:\\out\\job.mpg)",
                                              })));
  // The values are per cent of the total: 1 of 20 s is 5 and 5 of 20 s is 25. The first report,
  // 0.5 s, is less than a second on and posts nothing.
  EXPECT_THAT(m_pHost->Notes("export"), ElementsAre(HostNote{"export", 5, 5}, HostNote{"export", 25, 25}));
  EXPECT_THAT(m_pHost->Notes("main"), ElementsAre(HostNote{"main", 838, 838}));
  // The mark rises by one for each post and does not jump to the time reached: two posts leave it
  // at 2, although the last report was at 5 s.
  EXPECT_EQ(m_pJob->m_dProgressMark, 2.0);
}

// The older codes keep their sizes, 25 fps and the code as OutputFormat;
// the codes for today's screens give their own sizes, rates and formats
// (NTSC discs at 29.97, MP4 as 20), with the lyric row's bottom at 90 % of
// the height.
TEST_F(DialogTest, ModeAllFrameSizesRatesFormatsAndRowsByFormatCode) {
  // The expected values are text because they are compared with log entries. Codes 20 to 25 share
  // OutputFormat 20 and differ only in size and rate.
  struct Case {
    int nFormat;
    const char* pszWidth;
    const char* pszHeight;
    const char* pszRate;
    const char* pszOutputFormat;
    // The top row of the lyric picture. For code 22, 90 % of 1080 is 972 and the row is 878, which
    // leaves 94 rows for the picture; code 24 leaves the same 94, from 1634 to 1728.
    const char* pszRow;
  };
  const Case cases[] = {{0, "352", "288", "25", "0", "258"},
                        {2, "480", "576", "25", "2", "538"},
                        {1, "720", "576", "25", "1", "526"},
                        {8, "720", "576", "25", "8", "526"},
                        {10, "352", "240", "29.97", "10", "194"},
                        {11, "480", "480", "29.97", "11", "390"},
                        {12, "720", "480", "29.97", "12", "390"},
                        {20, "1280", "720", "25", "20", "584"},
                        {21, "1280", "720", "30", "20", "584"},
                        {22, "1920", "1080", "25", "20", "878"},
                        {23, "1920", "1080", "30", "20", "878"},
                        {24, "1080", "1920", "25", "20", "1634"},
                        {25, "1080", "1920", "30", "20", "1634"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nFormat);
    // The video ends at 4 s and the one lyric starts at 1 s, so the single picture must run from 1
    // to 4 with each code.
    WriteAllJob(std::to_string(c.nFormat) + "\nC:\\o.mpg\nTRUE\nC:\\p\nempty||\nFALSE\nAddVideo|C:\\v.avi|0|4|0\n");
    Write("c/winpldll/finallrcpass.ini", "0\n");
    Write("c/winpldll/lrc.lrc", "[00:01]x\n");
    Run(" all", {[this] { Control().FireFinished(); }});
    // LogFrom gives the log from the first entry that matches up to its end, so the indexes below
    // count from FrameWidth and not from the reset calls.
    const std::vector<std::string> log = LogFrom("FrameWidth");
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], std::string("FrameWidth=") + c.pszWidth);
    EXPECT_EQ(log[1], std::string("FrameHeight=") + c.pszHeight);
    EXPECT_EQ(log[2], std::string("OutputWidth=") + c.pszWidth);
    EXPECT_EQ(log[3], std::string("OutputHeight=") + c.pszHeight);
    EXPECT_EQ(log[4], std::string("FrameRate=") + c.pszRate);
    EXPECT_EQ(log[5], std::string("OutputFormat=") + c.pszOutputFormat);
    EXPECT_EQ(LogFrom("AddOverlayPicture").front(),
              std::string("AddOverlayPicture(C:\\p\\PLOutBuffer\\0LRC.png, 0, ") + c.pszRow + ", 1, 4, 0)");
    m_pDlg.reset();
    m_log.clear();
  }
}

// A media line's fit is put before its call only when it differs from the
// one put last (stretch at first): a job without fits makes no such call,
// and a line without one goes back to stretch.
TEST_F(DialogTest, ModeAllPutsEachVideoLinesFitWhenItChanges) {
  // The fits are put as numbers: stretch 0, contain 1, contain-blur 2, cover 3. The first line
  // asks for stretch, already in force, so no call is made. AddVideo and AddBgVideo share the
  // remembered value, which is why c.jpg makes no second ClipFit=2, and the sound line between
  // them and d.jpg leaves it alone.
  WriteAllJob("20\r\nC:\\o.mp4\r\nFALSE\r\nC:\\p\r\nempty||\r\nFALSE\r\n",
              "AddVideo|C:\\a.jpg|0|4|0|stretch\r\n"
              "AddVideo|C:\\b.jpg|4|8|0|contain-blur\r\n"
              "AddBgVideo|C:\\c.jpg|0|8|0|contain-blur\r\n"
              "AddAudio|C:\\s.mp3|0|8\r\n"
              "AddVideo|C:\\d.jpg|8|9|0|cover\r\n"
              "AddVideo|C:\\e.jpg|9|10|0\r\n"
              "AddVideo|C:\\f.jpg|10|11|0|contain\r\n");
  Run(" all", {[this] { Control().FireFinished(); }});
  EXPECT_THAT(LogFrom("NewProject()"), ElementsAreArray(std::vector<std::string>{
                                           "NewProject()",
                                           "AddVideo(C:\\a.jpg, 0, 4, 0)",
                                           "ClipFit=2",
                                           "AddVideo(C:\\b.jpg, 4, 8, 0)",
                                           "AddBgVideo(C:\\c.jpg, 0, 8, 0)",
                                           "AddAudio(C:\\s.mp3, 0, 8)",
                                           "ClipFit=3",
                                           "AddVideo(C:\\d.jpg, 8, 9, 0)",
                                           "ClipFit=0",
                                           "AddVideo(C:\\e.jpg, 9, 10, 0)",
                                           "ClipFit=1",
                                           "AddVideo(C:\\f.jpg, 10, 11, 0)",
                                           "ExportVideo(C:\\o.mp4)",
                                       }));
}

// The command-line clips of the new codes have the frame and rate of the
// export they are made for, still as AVI.
TEST_F(DialogTest, ModeNewOneClipsOfTheNewCodes) {
  // Code 23 would be an MP4 at 30 fps in mode all. Here it gives the size and the rate, while
  // OutputFormat stays 8. IsSupersetOf ignores the order of the calls.
  Run(" newone|bg.bmp|clip.bmp|C:\\clips\\out.avi|23|1", {[this] { Control().FireFinished(); }});
  EXPECT_THAT(LogFrom("FrameWidth"), testing::IsSupersetOf({"FrameWidth=1920", "FrameHeight=1080", "OutputFormat=8",
                                                             "FrameRate=30"}));
}

TEST_F(DialogTest, LyricsOnWithoutEntriesExportsWithoutPictures) {
  // The number file promises pictures up to index 3, but there is no lrc.lrc and so no start time
  // for them. The lyric switches are still put, since they follow the TRUE in the job file.
  WriteAllJob("0\nC:\\o.mpg\nTRUE\nC:\\p\nempty||\nFALSE\nAddVideo|C:\\v.avi|0|4|0\n");
  Write("c/winpldll/finallrcpass.ini", "3\n");
  Run(" all", {[this] { Control().FireFinished(); }});
  EXPECT_THAT(LogFrom("SwitchC=1"), ElementsAre("SwitchC=1", "SwitchA=1", "ExportVideo(C:\\o.mpg)"));
  EXPECT_EQ(m_pDlg->GetLyricCount(), 0);
}

TEST_F(DialogTest, AMissingJobFileShowsTheMessageHiddenAndCloses) {
  bool bSeen = false;
  // The step runs while the message box is open, so DoModal has not returned yet.
  Run(" all", {[&] {
        const std::vector<controls::MessageBoxRecord> boxes = controls::RecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].m_strText, kJobFileMessage);
        EXPECT_EQ(boxes[0].m_strCaption, controls::ProgramTitle());
        EXPECT_EQ(boxes[0].m_uType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_FALSE(m_pDlg->IsWindowVisible());
        // Set after the ASSERT above. If no box had come up, the step would have left early and
        // the check of bSeen after Run would fail.
        bSeen = true;
        // The box is modal: until a button is pressed the dialog cannot close and Run does not
        // return.
        controls::PressMessageBoxButton(IDOK);
      }});
  EXPECT_TRUE(bSeen);
  EXPECT_EQ(m_pDlg->GetOutcome(), Outcome::kRefused);
  // The job file is read before any setting is put, so a missing one leaves the log at the reset.
  EXPECT_THAT(m_log, ElementsAreArray(kReset));
  EXPECT_TRUE(m_pHost->m_notes.empty());
}

// The exit request while a refused job's message box waits closes the box
// with the dialog.
TEST_F(DialogTest, TheExitRequestAlsoClosesTheMessageBox) {
  // No button is pressed here; the posted message alone has to end both the box and the dialog.
  // The outcome stays kRefused, since the refusal came first, but the host gets the same 100, 0 as
  // for a stop.
  Run(" all", {[this] {
        ASSERT_NE(controls::CurrentMessageBox(), nullptr);
        PostMessageA(m_pDlg->GetSafeHwnd(), RegisterWindowMessageA(kControlExitMessage), 0, 0);
      }});
  EXPECT_EQ(controls::CurrentMessageBox(), nullptr);
  EXPECT_EQ(m_pDlg->GetOutcome(), Outcome::kRefused);
  EXPECT_THAT(m_pHost->m_notes, ElementsAre(HostNote{"main", 100, 0}));
}

TEST_F(DialogTest, ModeNewOnePutsTheClipAndTellsTheHostNothing) {
  // The fields are background, clip, output, format code and a number that becomes the fifth
  // argument of AddVideoEx, here 3. The clip and the background are given without a folder and are
  // taken from the output's folder, D:\clips. Code 2 means 720 x 576 here, not the 480 x 576 it
  // means in mode all.
  Run(" newone|bg.avi|clip.avi|D:\\clips\\out.avi|2|3",
      {Hidden(), [this] {
         Control().FireProgress(2.0, 2.0);
         Control().FireFinished();
       }});
  EXPECT_EQ(m_pDlg->GetOutcome(), Outcome::kSucceeded);
  EXPECT_THAT(m_log,
              ElementsAreArray(Concat(kReset, {"FrameWidth=720", "FrameHeight=576", "OutputFormat=8", "FrameRate=25",
                                               "ColorDepth=24", "LevelA=0", "SwitchC=0", "NewProject()",
                                               "AddVideoEx(D:\\clips\\clip.avi, 0, 2, 0, 3, 2)",
                                               "AddBgVideo(D:\\clips\\bg.avi, 0, 2, 0)",
                                               "ExportVideo(D:\\clips\\out.avi)"})));
  EXPECT_TRUE(m_pHost->m_notes.empty());
}

TEST_F(DialogTest, ModePlainExportsDeletesItsPicturesAndTellsTheHost) {
  Write("d/work/buffer/3.bmp", "picture");
  Write("d/work/buffer/DirectPic.bmp", "background");
  // A neighbour that the job does not name. It must survive, which shows that the clean-up deletes
  // the job's two files and does not empty the folder.
  Write("d/work/buffer/4.bmp", "another");
  // The 3 in angle brackets picks buffer\3.bmp under the folder after the question mark, and
  // DirectPic.bmp beside it is the background. The flags 01007 ask for the clean-up that 0007 in
  // the refusal tests does not.
  Run(" 7<3>x*1|01007?D:\\work", {Hidden(), [this] {
                                   // The pictures stay until the export has finished.
                                   EXPECT_TRUE(Exists("d/work/buffer/3.bmp"));
                                   Control().FireProgress(2.0, 2.0);
                                   Control().FireFinished();
                                 }});
  EXPECT_THAT(m_log,
              ElementsAreArray(Concat(kReset, {"FrameWidth=480", "FrameHeight=576", "OutputFormat=8", "FrameRate=25",
                                               "ColorDepth=24", "LevelA=0", "SwitchC=0", "NewProject()",
                                               "AddVideo(D:\\work\\buffer\\3.bmp, 0, 2, 0)",
                                               "AddBgVideo(D:\\work\\buffer\\DirectPic.bmp, 0, 2, 0)",
                                               "AddEffect(7, 0, 2)", "ExportVideo(D:\\mpgbuffer\\7.avi)"})));
  EXPECT_FALSE(Exists("d/work/buffer/3.bmp"));
  EXPECT_FALSE(Exists("d/work/buffer/DirectPic.bmp"));
  EXPECT_TRUE(Exists("d/work/buffer/4.bmp"));
  // The end of a plain job is told as 100, 0, the same as a stop; mode all uses 838, 838 for an
  // end it reached by itself.
  EXPECT_THAT(m_pHost->m_notes, ElementsAre(HostNote{"main", 100, 0}));
}

// The pictures are the user's: a failed export keeps them (the host still
// hears of the end).
TEST_F(DialogTest, AFailedPlainExportKeepsItsPictures) {
  // The status must be set before Run, because the dialog learns how the export went when
  // FireFinished comes.
  RecordingVideoEdit::s_nStatusAfterFinish = VE_EXPORT_FAILED;
  Write("d/work/buffer/3.bmp", "picture");
  Write("d/work/buffer/DirectPic.bmp", "background");
  Run(" 7<3>x*1|01007?D:\\work", {[this] { Control().FireFinished(); }});
  EXPECT_EQ(m_pDlg->GetOutcome(), Outcome::kFailed);
  EXPECT_TRUE(Exists("d/work/buffer/3.bmp"));
  EXPECT_TRUE(Exists("d/work/buffer/DirectPic.bmp"));
  EXPECT_THAT(m_pHost->m_notes, ElementsAre(HostNote{"main", 100, 0}));
}

// Started by hand, a refused job says on standard error what could not be
// read, in one line, besides its message box (if it has one).
TEST_F(DialogTest, ARefusedJobSaysWhatOnStandardError) {
  const struct {
    const char* pszArgs;
    std::string strNamed;
    Outcome outcome;
  } cases[] = {
      {" all", m_strDir + "/c/winpldll/finalvcdpass.ini", Outcome::kRefused},  // no job file
      {" 7<3>x*1|0007?D:\\work", "clean-up 0", Outcome::kRefused},  // flags that do not ask for clean-up
      {" 7<3>x*1|0007 D:\\work", "CLIP<PICTURE>", Outcome::kRefused},  // a separator missing: no box
      {"", "no job", Outcome::kNone},                                   // no ".exe ": nothing runs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszArgs);
    ::testing::internal::CaptureStderr();
    Run(c.pszArgs, {[] {
          if (controls::CurrentMessageBox() != nullptr) controls::PressMessageBoxButton(IDOK);
        }});
    const std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_pDlg->GetOutcome(), c.outcome);
    EXPECT_THAT(strErr, ::testing::StartsWith("reelwright: "));
    EXPECT_THAT(strErr, ::testing::HasSubstr(c.strNamed));
    // Exactly one newline means one line: neither a second message nor an unfinished one.
    EXPECT_EQ(std::count(strErr.begin(), strErr.end(), '\n'), 1) << strErr;
    m_pDlg.reset();
  }
}

// The two refusals come at different points. A missing separator is found before any setting is
// put, so the log ends with the reset; the clean-up flag is looked at after NewProject, so the
// settings are already in the log but no media.
TEST_F(DialogTest, ModePlainRefusals) {
  // Cleanup flag 0: the settings are put, then the message.
  Write("d/work/buffer/3.bmp", "picture");
  Run(" 7<3>x*1|0007?D:\\work", {[] {
        ASSERT_EQ(controls::RecordedMessageBoxes().size(), 1u);
        EXPECT_EQ(controls::RecordedMessageBoxes()[0].m_strText, kConfusionMessage);
        controls::PressMessageBoxButton(IDOK);
      }});
  EXPECT_EQ(m_pDlg->GetOutcome(), Outcome::kRefused);
  EXPECT_EQ(m_log.back(), "NewProject()");
  EXPECT_TRUE(Exists("d/work/buffer/3.bmp"));
  m_pDlg.reset();
  m_log.clear();
  // The dialog, the log and the recorded boxes are cleared together; otherwise the first refusal's
  // box would fail the check below that the second shows none.
  controls::ClearRecordedMessageBoxes();

  // A separator missing: closed without a message, after the reset.
  Run(" 7<3>x*1|0007 D:\\work");
  EXPECT_EQ(m_pDlg->GetOutcome(), Outcome::kRefused);
  EXPECT_THAT(m_log, ElementsAreArray(kReset));
  EXPECT_TRUE(controls::RecordedMessageBoxes().empty());
  EXPECT_TRUE(m_pHost->m_notes.empty());
}

TEST_F(DialogTest, ProgressIsThrottledOnlyInModeAll) {
  WriteAllJob("0\nC:\\o.mpg\nFALSE\n\nempty||\nFALSE\nAddVideo|C:\\v.avi|0|10|0\n");
  Run(" all", {[this] {
        // A post needs the time to reach the mark plus one, and then raises the mark by one. From
        // 0: 0.5 is too early, 1.0 posts, 1.7 is too early, 2.0 posts, 5.0 posts and leaves the
        // mark at 3, 3.9 is short of 4, and 4.0 posts. The percentage can therefore fall, here
        // from 50 to 40.
        for (double d : {0.5, 1.0, 1.7, 2.0, 5.0, 3.9, 4.0}) Control().FireProgress(d, 10.0);
        // A total of 0 or less posts nothing and moves no mark.
        Control().FireProgress(9.0, 0.0);
        Control().FireProgress(9.0, -10.0);
        Control().FireFinished();
      }});
  EXPECT_THAT(m_pHost->Notes("export"), ElementsAre(HostNote{"export", 10, 10}, HostNote{"export", 20, 20},
                                                    HostNote{"export", 50, 50}, HostNote{"export", 40, 40}));
  EXPECT_THAT(m_pHost->Notes("main"), ElementsAre(HostNote{"main", 838, 838}));
  EXPECT_EQ(m_pJob->m_dProgressMark, 4.0);
  m_pDlg.reset();
  m_pHost->m_notes.clear();

  // Both reports would pass the throttle of mode all, so an empty list shows that this mode posts
  // nothing to the host.
  Run(" newone|bg.avi|clip.avi|D:\\out.avi|0|0", {[this] {
        for (double d : {1.0, 2.0}) Control().FireProgress(d, 2.0);
        Control().FireFinished();
      }});
  EXPECT_TRUE(m_pHost->m_notes.empty());
}

TEST_F(DialogTest, TheExitRequestStopsTellsTheHostAndCloses) {
  WriteAllJob("0\nC:\\o.mpg\nFALSE\n\nempty||\nFALSE\nAddVideo|C:\\v.avi|0|10|0\n");
  Run(" all", {[this] {
        Control().FireProgress(1.0, 10.0);
        // The message is posted, so the dialog handles it after this step has returned. Its
        // parameters do not matter: other tests send 0, 0 with the same result.
        PostMessageA(m_pDlg->GetSafeHwnd(), RegisterWindowMessageA(kControlExitMessage), 1, 2);
      },
               [this] {
                 // Nothing after the dialog has closed reaches the host.
                 if (RecordingVideoEdit::s_pLast != nullptr) Control().FireFinished();
               }});
  EXPECT_EQ(m_pDlg->GetOutcome(), Outcome::kStopped);
  // The control is told to stop and gets no call after that.
  EXPECT_EQ(m_log.back(), "StopExport()");
  EXPECT_THAT(m_pHost->Notes("export"), ElementsAre(HostNote{"export", 10, 10}));
  // One message only, and with the values of a stop: the 838, 838 of a finished export must not
  // follow.
  EXPECT_THAT(m_pHost->Notes("main"), ElementsAre(HostNote{"main", 100, 0}));
}

TEST_F(DialogTest, AFailedExportStillReportsItsEndButFails) {
  RecordingVideoEdit::s_nStatusAfterFinish = VE_EXPORT_FAILED;
  WriteAllJob("0\nC:\\o.mpg\nFALSE\n\nempty||\nFALSE\nAddVideo|C:\\v.avi|0|10|0\n");
  Run(" all", {[this] { Control().FireFinished(); }});
  EXPECT_EQ(m_pDlg->GetOutcome(), Outcome::kFailed);
  // The host cannot tell a failed export from a good one by this message; in mode all both end
  // with 838, 838. The difference shows in the outcome.
  EXPECT_THAT(m_pHost->m_notes, ElementsAre(HostNote{"main", 838, 838}));
}

TEST_F(DialogTest, WithoutHostWindowsEverythingRunsTheSame) {
  // Removes the host's windows before the dialog starts, so its progress and end messages have
  // nowhere to go. The export must not depend on them.
  m_pHost.reset();
  WriteAllJob("0\nC:\\o.mpg\nFALSE\n\nempty||\nFALSE\nAddVideo|C:\\v.avi|0|10|0\n");
  Run(" all", {[this] {
        Control().FireProgress(5.0, 10.0);
        Control().FireFinished();
      }});
  EXPECT_EQ(m_pDlg->GetOutcome(), Outcome::kSucceeded);
}

TEST_F(DialogTest, CaptionIconsAndTheSystemMenuAboutBox) {
  WriteAllJob("0\nC:\\o.mpg\nFALSE\n\nempty||\nFALSE\nAddVideo|C:\\v.avi|0|10|0\n");
  bool bAboutSeen = false;
  Run(" all", {[&] {
                 HWND h = m_pDlg->GetSafeHwnd();
                 char sz[64] = {};
                 GetWindowTextA(h, sz, sizeof sz);
                 EXPECT_STREQ(sz, "7204958316-EXE1");
                 const LRESULT big = SendMessageA(h, WM_GETICON, ICON_BIG, 0);
                 EXPECT_NE(big, 0);
                 // The small icon and the drag icon are the same handle as the big one, so there
                 // is a single icon to load.
                 EXPECT_EQ(SendMessageA(h, WM_GETICON, ICON_SMALL, 0), big);
                 EXPECT_EQ(SendMessageA(h, WM_QUERYDRAGICON, 0, 0), big);
                 HMENU hMenu = GetSystemMenu(h, FALSE);
                 ASSERT_NE(hMenu, nullptr);
                 const int nCount = GetMenuItemCount(hMenu);
                 // Guards the two indexes below, which count back from the end of the menu.
                 ASSERT_GE(nCount, 2);
                 EXPECT_EQ(GetMenuItemID(hMenu, nCount - 1), static_cast<UINT>(IDM_ABOUTBOX));
                 EXPECT_EQ(GetMenuItemID(hMenu, nCount - 2), 0u);  // the separator
                 char szItem[64] = {};
                 GetMenuStringA(hMenu, nCount - 1, szItem, sizeof szItem, MF_BYPOSITION);
                 EXPECT_STREQ(szItem, "&About Reelwright...");
                 // Posted, not sent: the About box is modal, and SendMessageA would not return to
                 // this step until the box had closed.
                 PostMessageA(h, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
               },
               [&] {
                 // This step runs in the About box's own message loop, with the main dialog still
                 // waiting beneath it.
                 HWND hAbout = headless::FindWindowByTitle(kAboutTitle.c_str());
                 ASSERT_NE(hAbout, nullptr);
                 bAboutSeen = true;
                 EXPECT_NE(FindWindowExA(hAbout, nullptr, "STATIC", "Reelwright Version"), nullptr);
                 EXPECT_NE(GetDlgItem(hAbout, IDOK), nullptr);
                 // Return presses the default button, which closes the box before the next step
                 // runs.
                 headless::KeyPress(VK_RETURN);
               },
               [&] {
                 EXPECT_EQ(headless::FindWindowByTitle(kAboutTitle.c_str()), nullptr);
                 // Closing the About box leaves the job running, so the export still has to be
                 // finished for DoModal to return.
                 Control().FireFinished();
               }});
  EXPECT_TRUE(bAboutSeen);
  EXPECT_EQ(m_pDlg->GetOutcome(), Outcome::kSucceeded);
}

// A stop that comes while a long job's media or lyric pictures are added
// ends the job within a poll: nothing more is added, no export starts, and
// the host hears of it as of any stop. A window close ends it as Cancel
// always has, telling nobody.
TEST_F(DialogTest, StopsAreHeardWhileTheJobIsAdded) {
  struct Case {
    const char* pszName;
    const char* pszAddCall;  // the stop comes at the first of these
    std::function<void(HWND)> stop;
    Outcome outcome;
    // A signal gives 128 plus its number, as shells report it: 143 for SIGTERM (15) and 129 for
    // SIGHUP (1). The host's request counts as a normal end with 0, a window close as 1.
    int nExitStatus;
    std::vector<HostNote> hostNotes;
  };
  const UINT uExit = RegisterWindowMessageA(kControlExitMessage);
  // The signals are taken on a second thread, as they may come at any moment, and join makes sure
  // they have been recorded before the add call returns to the dialog.
  const Case cases[] = {
      {"the host's request", "AddVideo(", [uExit](HWND h) { PostMessageA(h, uExit, 0, 0); }, Outcome::kStopped, 0,
       {HostNote{"main", 100, 0}}},
      {"SIGTERM", "AddVideo(", [](HWND) { std::thread([] { TakeExitSignal(SIGTERM); }).join(); }, Outcome::kStopped,
       128 + SIGTERM, {HostNote{"main", 100, 0}}},
      {"SIGHUP among the lyric pictures", "AddOverlayPicture(",
       [](HWND) { std::thread([] { TakeExitSignal(SIGHUP); }).join(); }, Outcome::kStopped, 128 + SIGHUP,
       {HostNote{"main", 100, 0}}},
      {"a window close", "AddVideo(", [](HWND h) { PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }, Outcome::kNone,
       1, {}},
  };
  // A job that missed the stop would go on to add 3000 videos, far from the single poll interval
  // allowed below.
  constexpr int kLines = 3000;
  std::string strMedia;
  for (int i = 0; i < kLines; ++i) strMedia += "AddVideo|C:\\v" + std::to_string(i) + ".avi|0|2|0\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    WriteAllJob("0\nC:\\o.mpg\nTRUE\nC:\\p\nempty||\nFALSE\n", strMedia);
    Write("c/winpldll/finallrcpass.ini", "2147483647\n");
    Write("c/winpldll/lrc.lrc", "[00:00]a\n");
    bool bStopped = false;
    // Run's steps start only after the initialisation has returned, which is too late here. The
    // hook runs after a recorded call, so the stop arrives in the middle of the adding.
    RecordingVideoEdit::s_fnAfterCall = [&](const std::string& strCall) {
      // rfind with position 0 tests for a prefix. The flag lets the stop go out once, though many
      // more calls may match.
      if (bStopped || strCall.rfind(c.pszAddCall, 0) != 0) return;
      bStopped = true;
      c.stop(m_pDlg->GetSafeHwnd());
    };
    Run(" all");
    EXPECT_TRUE(bStopped);
    const std::string strAdd = c.pszAddCall;
    const auto nAdded = std::count_if(m_log.begin(), m_log.end(),
                                      [&](const std::string& e) { return e.rfind(strAdd, 0) == 0; });
    EXPECT_GE(nAdded, 1);
    // The call that triggers the stop is one; up to kPollEvery more may follow before the next
    // poll notices it.
    EXPECT_LE(nAdded, static_cast<long>(JobStop::kPollEvery) + 1);
    EXPECT_TRUE(LogFrom("ExportVideo").empty());
    EXPECT_EQ(m_pDlg->GetOutcome(), c.outcome);
    EXPECT_EQ(m_pDlg->GetExitStatus(), c.nExitStatus);
    EXPECT_EQ(m_pHost->m_notes, c.hostNotes);
    // The hook refers to locals of this loop, so it is removed before they go. The signal is
    // forgotten as well, or it would stop the next case before its first add.
    RecordingVideoEdit::s_fnAfterCall = nullptr;
    ForgetExitSignal();
    m_pDlg.reset();
    m_log.clear();
    m_pHost->m_notes.clear();
  }
}

// A failed export says why in one line on standard error: the component's
// reason when it names a file, else the output and the reason.
TEST_F(DialogTest, AFailedExportSaysWhyInOneLine) {
  RecordingVideoEdit::s_nStatusAfterFinish = VE_EXPORT_FAILED;
  const std::string strOutput = m_strDir + "/c/out/job.mpg";
  const std::string strPrefix = "reelwright: export failed: ";
  // The first two reasons already name a file and are printed as they are. "bad frame rate" names
  // none, so the output path goes before it, and an empty reason is replaced by a fixed sentence.
  const struct {
    std::string strReason;
    std::string strLine;
  } cases[] = {
      {"song.mp3: not a sound file", strPrefix + "song.mp3: not a sound file\n"},
      {"cannot read /m/bad.avi", strPrefix + "cannot read /m/bad.avi\n"},
      {"bad frame rate", strPrefix + strOutput + ": bad frame rate\n"},
      {"", strPrefix + strOutput + ": the video component failed without saying why\n"},
  };
  WriteAllJob("0\nC:\\out\\job.mpg\nFALSE\n\nempty||\nFALSE\nAddVideo|C:\\v.avi|0|10|0\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.strReason);
    RecordingVideoEdit::s_strLastError = c.strReason;
    ::testing::internal::CaptureStderr();
    Run(" all", {[this] { Control().FireFinished(); }});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.strLine);
    EXPECT_EQ(m_pDlg->GetExitStatus(), 1);
    m_pDlg.reset();
  }
  // A reason of any length stays one short line.
  RecordingVideoEdit::s_strLastError = "cannot read /" + std::string(2000, 'x') + "\nsecond line";
  ::testing::internal::CaptureStderr();
  Run(" all", {[this] { Control().FireFinished(); }});
  const std::string strErr = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(strErr, ::testing::StartsWith(strPrefix + "cannot read /xxx"));
  // The reason is over 2000 characters and the line may have at most 310 after the prefix, so it
  // has to be cut. The line break inside the reason must not start a second line either.
  EXPECT_LE(strErr.size(), strPrefix.size() + 310);
  EXPECT_EQ(std::count(strErr.begin(), strErr.end(), '\n'), 1) << strErr;
  m_pDlg.reset();
  // A successful export says nothing.
  RecordingVideoEdit::s_nStatusAfterFinish = VE_EXPORT_SUCCEEDED;
  ::testing::internal::CaptureStderr();
  // The long reason from the run before is still set, so this also shows that a success does not
  // print a leftover error.
  Run(" all", {[this] { Control().FireFinished(); }});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(m_pDlg->GetExitStatus(), 0);
}

}  // namespace
}  // namespace reelwright_test
