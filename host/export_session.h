// One run of Reelwright under the host's eye: the two windows, the child
// process, the progress on the terminal and in the export window, Ctrl-C
// turned into Reelwright's exit request, and the verdict.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace host {

// What tells the host that the export is done: ModeAll sends (838, 838) to
// the main window, ModePlain (100, 0); ModeNewOne sends nothing.
enum class FinishNote { kAllMode, kPlain, kNone };

struct SessionSpec {
  std::string strReelwright;          // the program
  std::vector<std::string> args;      // its arguments
  std::vector<std::string> env;       // added to its environment
  std::string strOutput;              // the file it should write (Unix path)
  FinishNote finish = FinishNote::kAllMode;
  bool bShowWindow = true;            // show "视频导出"
  std::string strNoteLog;             // when set, every note received is logged there
  bool bPrivateDisplay = false;       // nobody sees the screen: a message box is answered here
  // A scratch folder Reelwright reads only while it exports (the lyric
  // pictures): removed as soon as the finish note came, while Reelwright
  // ends.
  std::string strScratchUntilFinish;
  // What must be done before Reelwright reads its job (the rest of the job
  // folder), when not done yet: false with its one-line reason when it
  // fails. On a private display it runs while Reelwright starts, under a
  // hold of the display; on another one before Reelwright starts.
  std::function<bool(std::string*)> finishJob;
};

// What happened, for the verdict.
struct SessionFacts {
  bool bInterrupted = false;   // the user asked to stop
  bool bFinishNote = false;    // the mode's finish note came (always true for kNone)
  bool bStopNote = false;      // (100, 0) came in ModeAll
  bool bRefused = false;       // Reelwright showed its message box
  int nExitCode = -1;          // Reelwright's exit code, -1 when a signal ended it
  int nSignal = 0;
  long long nOutputSize = -1;  // -1 when the output file is missing
  int nInterruptSignal = 0;    // what asked the host to stop (SIGINT if 0)
  std::string strFailure;      // Reelwright's own reason from its failure line, empty when none came
};

// The verdict: the process's exit code (0 done, 1 failed, 128 + the signal
// when stopped by one: 130 for Ctrl-C, 143 for SIGTERM) and one line saying
// so.
int JudgeSession(const SessionFacts& facts, const std::string& strOutput, std::string& strLine);

// Runs the session; writes the progress and the verdict to pOut (errors to
// pErr) and returns the exit code.
int RunSession(const SessionSpec& setup, std::FILE* pOut, std::FILE* pErr);

// The user's stop request: SIGINT, SIGTERM and SIGHUP set a flag that the
// session's loop reads.
void InstallInterruptHandlers();
bool InterruptRequested();
int InterruptCount();
// The first of those signals that came (0 before any).
int InterruptSignal();
// The exit status and the words for a stop by a signal, as shells report
// one: 128 + its number; "export interrupted" for Ctrl-C, "export ended by
// SIGTERM" otherwise.
int InterruptStatus(int nSignal);
std::string InterruptWords(int nSignal);

}  // namespace host
