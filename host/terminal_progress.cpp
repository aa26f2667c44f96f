#include "host/terminal_progress.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace host {

namespace {

volatile sig_atomic_t g_nResizes = 0;

void OnResize(int) { g_nResizes = g_nResizes + 1; }

}  // namespace

int TerminalColumns(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

std::string FormatDuration(long long nMs) {
  const long long s = std::max(0LL, nMs) / 1000;
  char buffer[32];
  if (s >= 3600) {
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", s / 60, s % 60);
  }
  return buffer;
}

std::string EstimateLeft(int nPercent, long long nElapsedMs) {
  if (nPercent < 1) return "";
  if (nPercent >= 100) return FormatDuration(0);
  return FormatDuration(nElapsedMs * (100 - nPercent) / nPercent);
}

std::string FormatBarLine(int nPercent, long long nElapsedMs, int nColumns) {
  const int p = std::clamp(nPercent, 0, 100);
  const std::string strLeft = EstimateLeft(p, nElapsedMs);
  char percent[16];
  std::snprintf(percent, sizeof percent, " %3d%%", p);
  // What the line says, most first; a narrower terminal gets less, so that
  // the line never wraps (the last column wraps on some terminals too).
  const std::string tails[] = {
      std::string(percent) + "  " + FormatDuration(nElapsedMs) + " elapsed  " + (strLeft.empty() ? "-:--" : strLeft) +
          " left",
      std::string(percent) + "  " + (strLeft.empty() ? "-:--" : strLeft) + " left",
      percent,
  };
  constexpr int kLongestBar = 50;
  const int nRoom = std::max(0, nColumns - 1);
  for (const std::string& tail : tails) {
    const int nBar = std::min(kLongestBar, nRoom - 2 - static_cast<int>(tail.size()));
    const int nShortest = &tail == &tails[2] ? 1 : 10;
    if (nBar < nShortest) continue;
    const int nFull = nBar * p / 100;
    // Appended piecewise: GCC 12's "[" + std::string trips a false -Wrestrict in Release.
    std::string strLine = "[";
    strLine.append(static_cast<size_t>(nFull), '#');
    strLine.append(static_cast<size_t>(nBar - nFull), '.');
    strLine += ']';
    strLine += tail;
    return strLine;
  }
  // No room for a bar: the percent, as much as fits.
  return (std::to_string(p) + "%").substr(0, static_cast<size_t>(nRoom));
}

std::string FormatPlainLine(int nPercent, long long nElapsedMs) {
  const int p = std::clamp(nPercent, 0, 100);
  std::string strLine = "export " + std::to_string(p) + "%, " + FormatDuration(nElapsedMs) + " elapsed";
  const std::string strLeft = EstimateLeft(p, nElapsedMs);
  if (!strLeft.empty() && p < 100) strLine += ", about " + strLeft + " left";
  return strLine;
}

TerminalProgress::TerminalProgress(std::FILE* pOut, bool bTerminal, int nColumns)
    : m_pOut(pOut), m_bTerminal(bTerminal), m_nColumns(nColumns > 0 ? nColumns : 80) {}

void TerminalProgress::Update(int nPercent, long long nElapsedMs) { Show(std::min(nPercent, 99), nElapsedMs); }

void TerminalProgress::Succeeded(long long nElapsedMs) { Show(100, nElapsedMs); }

void TerminalProgress::FollowWidth(int fd) {
  if (!m_bTerminal) return;
  static const bool bInstalled = [] {
    struct sigaction sa {};
    sa.sa_handler = &OnResize;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return sigaction(SIGWINCH, &sa, nullptr) == 0;
  }();
  if (!bInstalled) return;
  m_nFd = fd;
  m_nSeenResizes = g_nResizes;
  m_nColumns = TerminalColumns(fd);
}

void TerminalProgress::Show(int nPercent, long long nElapsedMs) {
  if (m_nFd >= 0 && m_nSeenResizes != g_nResizes) {
    m_nSeenResizes = g_nResizes;
    m_nColumns = TerminalColumns(m_nFd);
    m_strLast.clear();
  }
  if (m_bTerminal) {
    const std::string strLine = FormatBarLine(nPercent, nElapsedMs, m_nColumns);
    if (strLine == m_strLast) return;
    m_strLast = strLine;
    std::fprintf(m_pOut, "\r%s\x1b[K", strLine.c_str());
    m_bLineOpen = true;
  } else {
    const int nTenth = std::clamp(nPercent, 0, 100) / 10;
    if (nTenth <= m_nLastTenth) return;
    m_nLastTenth = nTenth;
    std::fprintf(m_pOut, "%s\n", FormatPlainLine(nPercent, nElapsedMs).c_str());
  }
  std::fflush(m_pOut);
}

void TerminalProgress::Finish(const std::string& strLine) {
  if (m_bLineOpen) std::fputc('\n', m_pOut);
  m_bLineOpen = false;
  if (!strLine.empty()) std::fprintf(m_pOut, "%s\n", strLine.c_str());
  std::fflush(m_pOut);
}

}  // namespace host
