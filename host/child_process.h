// Programs the host starts: Reelwright and, without a display, a private
// Xvfb. Each runs in a process group of its own, so that a Ctrl-C at the
// terminal reaches only the host, which then stops them in order; and each
// gets SIGTERM should the host die without doing so.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace host {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (a path) with the host's environment plus extraEnv
  // ("NAME=VALUE", replacing a variable of that name); nKeepFd (when not -1)
  // stays open in the child; bQuiet sends its output to /dev/null. False
  // with *pError when it cannot start.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, std::string* pError,
             int nKeepFd = -1, bool bQuiet = false);
  // Before Start: the child's standard error goes into a pipe whose
  // non-blocking read end ErrorsFd gives (-1 otherwise), closed with this.
  void CaptureErrors() { m_bCaptureErrors = true; }
  int ErrorsFd() const { return m_nErrorsFd; }
  bool Running() const { return m_pid > 0 && !m_bEnded; }
  pid_t Pid() const { return m_pid; }
  // Whether it has ended (without waiting); the status is then known.
  bool Poll();
  // Waits until it ends.
  void Wait();
  void Signal(int nSignal) const;
  // Exit code, or -1 when a signal ended it (then TermSignal()).
  int ExitCode() const { return m_nExitCode; }
  int TermSignal() const { return m_nSignal; }

 private:
  void Record(int nStatus);

  pid_t m_pid = -1;
  bool m_bEnded = false;
  int m_nExitCode = -1;
  int m_nSignal = 0;
  bool m_bCaptureErrors = false;
  int m_nErrorsFd = -1;
};

// The program to run for a name: a path with a '/' as it stands, otherwise
// the first executable of that name in PATH. Empty when there is none.
std::string FindProgram(const std::string& strName);

}  // namespace host
