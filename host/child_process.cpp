/*
 * Starts a program with fork and execve, follows it until it ends and keeps its exit status. Start
 * learns through a pipe whether the exec worked, so a failure is reported to the caller at once.
 * Poll and Wait reap the child and pass its status to Record; from then on Running is false and
 * Signal does nothing. FindProgram stands apart and turns a name into a path that Start can run.
 */
#include "host/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

namespace host {

// Blocks until the child has reacted to SIGTERM and been reaped, so no zombie is left behind.
ChildProcess::~ChildProcess() {
  if (Running()) {
    Signal(SIGTERM);
    Wait();
  }
  if (m_nErrorsFd >= 0) close(m_nErrorsFd);
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                         std::string* pError, int nKeepFd, bool bQuiet) {
  if (argv.empty()) return false;
  std::vector<std::string> env;
  for (char** p = environ; *p != nullptr; ++p) {
    const std::string strVar = *p;
    const std::string strName = strVar.substr(0, strVar.find('='));
    bool bReplaced = false;
    for (const std::string& e : extraEnv) bReplaced = bReplaced || e.substr(0, e.find('=')) == strName;
    if (!bReplaced) env.push_back(strVar);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> aArgs;
  // These arrays point into the strings of argv and env, which must not change until execve.
  // Building them before the fork spares the child any allocation.
  for (const std::string& a : argv) aArgs.push_back(const_cast<char*>(a.c_str()));
  aArgs.push_back(nullptr);
  std::vector<char*> aEnv;
  for (const std::string& e : env) aEnv.push_back(const_cast<char*>(e.c_str()));
  aEnv.push_back(nullptr);

  // A pipe closed on exec tells whether the exec worked.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    if (pError != nullptr) *pError = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
    return false;
  }
  int errs[2] = {-1, -1};
  if (m_bCaptureErrors && pipe2(errs, O_CLOEXEC) != 0) {
    close(fds[0]);
    close(fds[1]);
    if (pError != nullptr) *pError = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
    return false;
  }
  // Taken before the fork so that the child can compare it with its own parent.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    if (errs[0] >= 0) {
      close(errs[0]);
      close(errs[1]);
    }
    if (pError != nullptr) *pError = std::string("cannot start ") + argv[0] + ": " + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the host died before prctl took effect, no death signal will come; a changed parent id
    // reveals that.
    if (getppid() != parent) _exit(127);
    // The host's handlers must not stay with the child.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    // An ignored signal stays ignored across exec, so a host that ignores SIGPIPE would pass that
    // on without this reset.
    signal(SIGPIPE, SIG_DFL);
    // Clears close-on-exec, which would otherwise shut the descriptor at execve.
    if (nKeepFd >= 0) fcntl(nKeepFd, F_SETFD, 0);
    if (errs[1] >= 0) dup2(errs[1], 2);
    if (bQuiet) {
      const int nNull = open("/dev/null", O_WRONLY);
      if (nNull >= 0) {
        dup2(nNull, 1);
        dup2(nNull, 2);
        // If open returned 1 or 2, closing it would undo the redirection just made.
        if (nNull > 2) close(nNull);
      }
    }
    execve(aArgs[0], aArgs.data(), aEnv.data());
    const int nErr = errno;
    (void)!write(fds[1], &nErr, sizeof nErr);
    // _exit skips the host's exit handlers and stdio buffers, which the fork copied.
    _exit(127);
  }
  // While the parent held this write end, the read below would never see end of file after a
  // successful exec.
  close(fds[1]);
  if (errs[1] >= 0) {
    close(errs[1]);
    fcntl(errs[0], F_SETFL, fcntl(errs[0], F_GETFL) | O_NONBLOCK);
    if (m_nErrorsFd >= 0) close(m_nErrorsFd);
    m_nErrorsFd = errs[0];
  }
  int nErr = 0;
  ssize_t n;
  do {
    n = read(fds[0], &nErr, sizeof nErr);
  } while (n < 0 && errno == EINTR);
  close(fds[0]);
  m_pid = pid;
  m_bEnded = false;
  // A full int means execve failed; end of file gives n = 0 and means it worked. m_pid is already
  // set, so Wait can reap the failed child.
  if (n == static_cast<ssize_t>(sizeof nErr)) {
    Wait();
    if (pError != nullptr) *pError = std::string("cannot start ") + argv[0] + ": " + std::strerror(nErr);
    return false;
  }
  return true;
}

void ChildProcess::Record(int nStatus) {
  m_bEnded = true;
  if (WIFEXITED(nStatus)) {
    m_nExitCode = WEXITSTATUS(nStatus);
  } else if (WIFSIGNALED(nStatus)) {
    m_nSignal = WTERMSIG(nStatus);
  }
}

// Also true when nothing was started. waitpid gives 0 while the child runs; an error other than
// EINTR counts as ended, with no status recorded.
bool ChildProcess::Poll() {
  if (m_pid <= 0 || m_bEnded) return true;
  int nStatus = 0;
  pid_t r;
  do {
    r = waitpid(m_pid, &nStatus, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == m_pid) Record(nStatus);
  if (r < 0) m_bEnded = true;
  return m_bEnded;
}

void ChildProcess::Wait() {
  if (m_pid <= 0 || m_bEnded) return;
  int nStatus = 0;
  pid_t r;
  do {
    r = waitpid(m_pid, &nStatus, 0);
  } while (r < 0 && errno == EINTR);
  if (r == m_pid) {
    Record(nStatus);
  } else {
    m_bEnded = true;
  }
}

void ChildProcess::Signal(int nSignal) const {
  // Once reaped, the pid may belong to another process, and kill with -1 would reach every process
  // the host may signal.
  if (Running()) kill(m_pid, nSignal);
}

std::string FindProgram(const std::string& strName) {
  if (strName.find('/') != std::string::npos) return access(strName.c_str(), X_OK) == 0 ? strName : "";
  const char* pszPath = std::getenv("PATH");
  std::string strPath = pszPath != nullptr ? pszPath : "/usr/bin:/bin";
  size_t nStart = 0;
  // The <= lets a trailing colon yield one last empty entry. Empty entries mean the current
  // directory: ":/usr/bin" tries ./name, then /usr/bin/name.
  while (nStart <= strPath.size()) {
    size_t nEnd = strPath.find(':', nStart);
    if (nEnd == std::string::npos) nEnd = strPath.size();
    const std::string_view dir = nEnd > nStart ? std::string_view(strPath).substr(nStart, nEnd - nStart) : ".";
    std::string strCandidate;
    strCandidate.append(dir).append("/").append(strName);
    if (access(strCandidate.c_str(), X_OK) == 0) return strCandidate;
    nStart = nEnd + 1;
  }
  return "";
}

}  // namespace host
