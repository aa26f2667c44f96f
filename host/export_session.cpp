#include "host/export_session.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

#include "host/child_process.h"
#include "host/display_hold.h"
#include "host/host_windows.h"
#include "host/reelwright_errors.h"
#include "host/terminal_progress.h"
#include "host/text_encoding.h"
#include "platform/core/user.h"

namespace host {

namespace {

volatile sig_atomic_t g_nInterrupts = 0;
volatile sig_atomic_t g_nFirstSignal = 0;

void OnInterrupt(int nSignal) {
  if (g_nFirstSignal == 0) g_nFirstSignal = nSignal;
  g_nInterrupts = g_nInterrupts + 1;
}

// Time Reelwright gets to stop after the request before it is ended.
constexpr long long kStopGraceMs = 30000;
constexpr UINT kTickMs = 50;
constexpr UINT kEndTickMs = 5;

long long FileSize(const std::string& strPath) {
  struct stat st {};
  if (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

class Session {
 public:
  Session(const SessionSpec& setup, std::FILE* pOut, std::FILE* pErr)
      : m_spec(setup),
        m_pErr(pErr),
        m_progress(pOut, isatty(fileno(pOut)) != 0, TerminalColumns(fileno(pOut))),
        m_errors(pErr) {
    m_progress.FollowWidth(fileno(pOut));
  }

  int Run();

 private:
  // The steps of a run, in order.
  bool MakeWindows();
  int StartReelwright();
  void WatchReelwright();
  SessionFacts Facts() const;
  int Conclude(const SessionFacts& facts);

  static void Tick(HWND, UINT, UINT_PTR, DWORD);
  void OnTick();
  void RequestStop();
  long long ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_tStart).count();
  }
  void LogNote(const HostNote& note);
  // The job could not be finished (or the user stopped it meanwhile):
  // says so and gives the exit code.
  int JobNotFinished(const std::string& strError);
  // Takes what Reelwright has written to its standard error so far.
  void ReadErrors();

  static Session* s_pCurrent;
  const SessionSpec& m_spec;
  std::FILE* m_pErr;
  TerminalProgress m_progress;
  ReelwrightErrors m_errors;
  HostWindows m_windows;
  ChildProcess m_child;
  std::FILE* m_pNoteLog = nullptr;
  std::chrono::steady_clock::time_point m_tStart;
  std::chrono::steady_clock::time_point m_tCreate;
  std::chrono::steady_clock::time_point m_tBeforeStart;
  long long m_nEndedMs = 0;
  bool m_bStopRequested = false;
  bool m_bUserStop = false;
  long long m_nStopAtMs = 0;
  bool m_bKilled = false;
  bool m_bRefused = false;
  std::string m_strBoxCaption;
  int m_nSeenInterrupts = 0;
  std::thread m_scratchRemover;
};

Session* Session::s_pCurrent = nullptr;

void Session::Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (s_pCurrent != nullptr) s_pCurrent->OnTick();
}

void Session::LogNote(const HostNote& note) {
  if (m_pNoteLog == nullptr) return;
  std::fprintf(m_pNoteLog, "%s %lld %lld\n", note.bExportWindow ? "export" : "main",
               static_cast<long long>(note.wParam), static_cast<long long>(note.lParam));
  std::fflush(m_pNoteLog);
}

int Session::JobNotFinished(const std::string& strError) {
  if (InterruptRequested()) {
    std::fprintf(m_pErr, "%s before it started\n", InterruptWords(InterruptSignal()).c_str());
    return InterruptStatus(InterruptSignal());
  }
  std::fprintf(m_pErr, "photoloom-host: %s\n", strError.c_str());
  return 1;
}

void Session::ReadErrors() {
  const int fd = m_child.ErrorsFd();
  if (fd < 0) return;
  char buffer[4096];
  while (true) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      m_errors.Feed(std::string_view(buffer, static_cast<size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nothing more for now (EAGAIN), or the pipe has ended.
    return;
  }
}

void Session::RequestStop() {
  if (m_bStopRequested) return;
  m_bStopRequested = true;
  m_nStopAtMs = ElapsedMs();
  m_progress.Finish("");
  std::fprintf(m_pErr, "stopping the export...\n");
  // Reelwright's own way to stop: its exit request. Before its window is
  // there, SIGINT does the same.
  HWND hReel = FindWindowA(nullptr, kReelwrightTitle);
  if (hReel != nullptr) {
    PostMessageA(hReel, RegisterWindowMessageA(kExitRequestMessage), 0, 0);
  } else {
    m_child.Signal(SIGINT);
  }
}

void Session::OnTick() {
  if (InterruptCount() != m_nSeenInterrupts) {
    m_nSeenInterrupts = InterruptCount();
    m_bUserStop = true;
    if (m_bStopRequested) {
      // A second Ctrl-C: do not wait any longer.
      m_child.Signal(SIGTERM);
    }
    RequestStop();
  }
  ReadErrors();
  if (m_child.Poll()) {
    PostQuitMessage(0);
    return;
  }
  // A refused job: Reelwright shows one of its messages in a box captioned
  // with its file name. On a screen nobody sees, no one would answer it.
  if (!m_bRefused && FindWindowA(nullptr, m_strBoxCaption.c_str()) != nullptr) {
    m_bRefused = true;
    m_progress.Finish("");
    std::fprintf(m_pErr, "Reelwright refused the job and shows a message%s\n",
                 m_spec.bPrivateDisplay ? "; closing it" : "");
    if (m_spec.bPrivateDisplay) m_child.Signal(SIGINT);
  }
  if (m_bStopRequested && !m_bKilled && ElapsedMs() - m_nStopAtMs > kStopGraceMs) {
    m_child.Signal(SIGKILL);
    m_bKilled = true;
  }
  if (!m_bStopRequested && m_spec.finish == FinishNote::kAllMode) {
    const long long nMs = ElapsedMs();
    m_progress.Update(m_windows.Percent(), nMs);
    const std::string strLeft = EstimateLeft(m_windows.Percent(), nMs);
    // "已用 0:12  剩余 0:17"
    std::string strStatus = "\xD2\xD1\xD3\xC3 " + FormatDuration(nMs);
    if (!strLeft.empty()) strStatus += "  \xCA\xA3\xD3\xE0 " + strLeft;
    m_windows.SetStatusText(strStatus);
  }
}

// The host's windows, and what their notes set going.
bool Session::MakeWindows() {
  m_tCreate = std::chrono::steady_clock::now();
  if (!m_spec.strNoteLog.empty()) m_pNoteLog = std::fopen(m_spec.strNoteLog.c_str(), "w");
  if (!m_windows.Create(m_spec.bShowWindow)) {
    std::fprintf(m_pErr, "cannot make the host's windows\n");
    return false;
  }
  m_windows.onNote = [this](const HostNote& note) {
    LogNote(note);
    // Reelwright ends right after its finish note: look more often.
    if (!note.bExportWindow) SetTimer(m_windows.MainWindow(), 1, kEndTickMs, &Session::Tick);
    if (m_windows.Finished() && !m_spec.strScratchUntilFinish.empty() && !m_scratchRemover.joinable()) {
      m_scratchRemover = std::thread([strFolder = m_spec.strScratchUntilFinish] {
        std::error_code error;
        std::filesystem::remove_all(strFolder, error);
      });
    }
  };
  m_windows.onCloseRequested = [this] {
    m_bUserStop = true;
    RequestStop();
  };
  return true;
}

// Starts Reelwright with the job complete: 0, or the exit code when it
// cannot be.
int Session::StartReelwright() {
  std::vector<std::string> argv{m_spec.strReelwright};
  argv.insert(argv.end(), m_spec.args.begin(), m_spec.args.end());
  std::string strError;
  // On the private display Reelwright starts while the job is finished: the
  // hold keeps it from connecting, and so from its job, until then. Nothing
  // else of the host may wait for the server meanwhile.
  DisplayHold hold;
  if (m_spec.finishJob && !(m_spec.bPrivateDisplay && hold.Hold())) {
    if (!m_spec.finishJob(&strError)) return JobNotFinished(strError);
  }
  m_tStart = std::chrono::steady_clock::now();
  m_tBeforeStart = m_tStart;
  m_child.CaptureErrors();
  if (!m_child.Start(argv, m_spec.env, &strError)) {
    std::fprintf(m_pErr, "%s\n", strError.c_str());
    return 1;
  }
  if (hold.Held()) {
    const bool bJob = m_spec.finishJob(&strError);
    if (!bJob) {
      // Reelwright is still waiting to connect: it has read nothing.
      m_child.Signal(SIGKILL);
      m_child.Wait();
    }
    hold.Release();
    if (!bJob) return JobNotFinished(strError);
  }
  return 0;
}

// Serves the windows until Reelwright has ended, and takes what it said.
void Session::WatchReelwright() {
  m_strBoxCaption = m_spec.strReelwright.substr(m_spec.strReelwright.rfind('/') + 1);
  m_strBoxCaption = m_strBoxCaption.substr(0, m_strBoxCaption.find('.'));
  s_pCurrent = this;
  // An interrupt that came while the job was being prepared counts too.
  m_nSeenInterrupts = 0;
  SetTimer(m_windows.MainWindow(), 1, kTickMs, &Session::Tick);
  OnTick();
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillTimer(m_windows.MainWindow(), 1);
  s_pCurrent = nullptr;
  m_child.Wait();
  // Everything it wrote is in the pipe now (a program it started may hold
  // the pipe open: what is there is read, without waiting for its end).
  ReadErrors();
  m_errors.End();
  if (m_scratchRemover.joinable()) m_scratchRemover.join();
  m_nEndedMs = ElapsedMs();
  // Notes that were already on their way.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

SessionFacts Session::Facts() const {
  SessionFacts facts;
  facts.bInterrupted = m_bUserStop;
  facts.nInterruptSignal = InterruptSignal();
  facts.bRefused = m_bRefused;
  facts.bStopNote = m_windows.Stopped() && m_spec.finish == FinishNote::kAllMode;
  switch (m_spec.finish) {
    case FinishNote::kAllMode:
      facts.bFinishNote = m_windows.Finished();
      break;
    case FinishNote::kPlain:
      facts.bFinishNote = m_windows.Stopped();
      break;
    case FinishNote::kNone:
      facts.bFinishNote = true;
      break;
  }
  facts.nExitCode = m_child.ExitCode();
  facts.nSignal = m_child.TermSignal();
  facts.nOutputSize = FileSize(m_spec.strOutput);
  facts.strFailure = m_errors.Failure();
  return facts;
}

// Says how it ended, on the terminal and in the export window.
int Session::Conclude(const SessionFacts& facts) {
  std::string strLine;
  const int nCode = JudgeSession(facts, m_spec.strOutput, strLine);
  // Only an export that succeeded is shown whole.
  if (nCode == 0 && m_spec.finish == FinishNote::kAllMode) m_progress.Succeeded(ElapsedMs());
  m_progress.Finish("");
  m_windows.ShowVerdict(nCode == 0);
  std::fprintf(nCode == 0 ? stdout : m_pErr, "%s\n", strLine.c_str());
  m_windows.SetHeadingText(Utf8ToGbk(nCode == 0 ? "\xE5\xAF\xBC\xE5\x87\xBA\xE5\xAE\x8C\xE6\x88\x90"    // 导出完成
                                                : "\xE5\xAF\xBC\xE5\x87\xBA\xE6\x9C\xAA\xE5\xAE\x8C\xE6\x88\x90"));  // 导出未完成
  m_windows.Destroy();
  if (m_pNoteLog != nullptr) std::fclose(m_pNoteLog);
  m_pNoteLog = nullptr;
  if (std::getenv("PHOTOLOOM_HOST_TIMING") != nullptr)
    std::fprintf(m_pErr, "windows made in %lld ms; Reelwright ran %lld ms; the host took %lld ms after it\n",
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(m_tBeforeStart - m_tCreate).count()),
                 m_nEndedMs, ElapsedMs() - m_nEndedMs);
  return nCode;
}

int Session::Run() {
  if (!MakeWindows()) return 1;
  if (const int nCode = StartReelwright(); nCode != 0) return nCode;
  WatchReelwright();
  return Conclude(Facts());
}

}  // namespace

int JudgeSession(const SessionFacts& f, const std::string& strOutput, std::string& strLine) {
  const bool bWritten = f.nOutputSize > 0;
  if (f.nExitCode == 0 && f.bFinishNote && !f.bStopNote && bWritten) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " (%.1f MB)", static_cast<double>(f.nOutputSize) / 1e6);
    strLine = "exported " + strOutput + buffer;
    return 0;
  }
  if (f.bRefused) {
    strLine = "export failed: Reelwright refused the job";
    return 1;
  }
  if (f.bInterrupted) {
    strLine = InterruptWords(f.nInterruptSignal) + ": Reelwright stopped" +
              (bWritten ? "; " + strOutput + " is not from this export" : " and no video was written");
    return InterruptStatus(f.nInterruptSignal);
  }
  if (!f.strFailure.empty()) {
    strLine = "export failed: " + f.strFailure;
  } else if (f.nExitCode < 0) {
    strLine = "export failed: Reelwright was ended by signal " + std::to_string(f.nSignal);
  } else if (f.nExitCode != 0) {
    strLine = "export failed: Reelwright exited with status " + std::to_string(f.nExitCode);
  } else if (f.bStopNote) {
    strLine = "export failed: Reelwright stopped the export";
  } else if (!f.bFinishNote) {
    strLine = "export failed: Reelwright ended without reporting the end of the export";
  } else {
    strLine = "export failed: Reelwright reported the export done, but " + strOutput + " is missing or empty";
  }
  return 1;
}

int RunSession(const SessionSpec& setup, std::FILE* pOut, std::FILE* pErr) {
  Session session(setup, pOut, pErr);
  return session.Run();
}

void InstallInterruptHandlers() {
  struct sigaction sa {};
  sa.sa_handler = &OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  // A closed pipe on the output (photoloom-host ... | head) must not end the
  // host before it has stopped Reelwright and removed the job folder.
  signal(SIGPIPE, SIG_IGN);
}

bool InterruptRequested() { return g_nInterrupts != 0; }
int InterruptSignal() { return static_cast<int>(g_nFirstSignal); }

int InterruptStatus(int nSignal) { return 128 + (nSignal > 0 ? nSignal : SIGINT); }

std::string InterruptWords(int nSignal) {
  if (nSignal == SIGTERM) return "export ended by SIGTERM";
  if (nSignal == SIGHUP) return "export ended by SIGHUP";
  return "export interrupted";
}
int InterruptCount() { return static_cast<int>(g_nInterrupts); }

}  // namespace host
