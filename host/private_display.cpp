#include "host/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace host {

PrivateDisplay::~PrivateDisplay() {
  Stop();
  if (m_nReadFd >= 0) close(m_nReadFd);
}

bool PrivateDisplay::Launch(std::string* pError) {
  const std::string strXvfb = FindProgram("Xvfb");
  if (strXvfb.empty()) {
    if (pError != nullptr) *pError = "no display and no Xvfb to make one (install the xvfb package)";
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    if (pError != nullptr) *pError = "cannot start Xvfb";
    return false;
  }
  // Xvfb writes the display number it chose to the descriptor once it
  // accepts connections. Neither program draws with OpenGL, and GLX's
  // start (loading Mesa) is half of Xvfb's.
  const std::vector<std::string> argv{strXvfb,    "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp",        "-extension",           "GLX"};
  const bool bStarted = m_server.Start(argv, {}, pError, fds[1], true);
  close(fds[1]);
  if (!bStarted) {
    close(fds[0]);
    return false;
  }
  m_nReadFd = fds[0];
  return true;
}

bool PrivateDisplay::WaitReady(std::string* pError, int nTimeoutMs) {
  if (m_nReadFd < 0) return !m_strDisplay.empty();
  std::string strNumber;
  pollfd p{m_nReadFd, POLLIN, 0};
  int nLeft = nTimeoutMs;
  while (nLeft > 0) {
    const int r = poll(&p, 1, 100);
    if (r < 0 && errno != EINTR) break;
    if (r > 0) {
      char buffer[32];
      const ssize_t n = read(m_nReadFd, buffer, sizeof buffer);
      if (n <= 0) break;
      strNumber.append(buffer, static_cast<size_t>(n));
      if (strNumber.find('\n') != std::string::npos) break;
    } else {
      nLeft -= 100;
    }
    if (m_server.Poll()) break;
  }
  close(m_nReadFd);
  m_nReadFd = -1;
  while (!strNumber.empty() && (strNumber.back() == '\n' || strNumber.back() == '\r')) strNumber.pop_back();
  if (strNumber.empty()) {
    Stop();
    if (pError != nullptr) *pError = "Xvfb gave no display";
    return false;
  }
  m_strDisplay = ":" + strNumber;
  setenv("DISPLAY", m_strDisplay.c_str(), 1);
  return true;
}

void PrivateDisplay::BeginStop() {
  if (m_server.Running()) m_server.Signal(SIGTERM);
}

void PrivateDisplay::Stop() {
  if (m_server.Running()) {
    m_server.Signal(SIGTERM);
    m_server.Wait();
  }
}

}  // namespace host
