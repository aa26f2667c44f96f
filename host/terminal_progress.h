// The export's progress on the terminal: on a terminal one line redrawn in
// place, "[#####.....]  42%  0:12 elapsed  0:17 left"; otherwise (a pipe, a
// log file) a plain line at every tenth, so that logs stay readable.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// "0:07", "1:05", "1:02:03".
std::string FormatDuration(long long nMs);
// The time left, from the time taken for nPercent; empty before 1 %.
std::string EstimateLeft(int nPercent, long long nElapsedMs);
// The bar line for a terminal nColumns wide (without line end): shorter
// than the terminal, so that it never wraps; on a narrow one the times go
// first, then the bar.
std::string FormatBarLine(int nPercent, long long nElapsedMs, int nColumns);
// The plain line.
std::string FormatPlainLine(int nPercent, long long nElapsedMs);

// The width of the terminal on fd; 80 when it tells none.
int TerminalColumns(int fd);

class TerminalProgress {
 public:
  TerminalProgress(std::FILE* pOut, bool bTerminal, int nColumns);
  // Shows the progress; on a terminal every call redraws, otherwise a line
  // is written when a new tenth is reached. Shown at most 99 %: an export
  // may still fail after its last frame.
  void Update(int nPercent, long long nElapsedMs);
  // Follows the width of the terminal on fd as it changes (SIGWINCH).
  void FollowWidth(int fd);
  // The export succeeded: 100 %.
  void Succeeded(long long nElapsedMs);
  // Ends the bar's line (if one is open) and writes a line.
  void Finish(const std::string& strLine);

 private:
  std::FILE* m_pOut;
  bool m_bTerminal;
  int m_nColumns;
  bool m_bLineOpen = false;
  int m_nLastTenth = -1;
  std::string m_strLast;

  void Show(int nPercent, long long nElapsedMs);

  int m_nFd = -1;  // the terminal whose width is followed
  int m_nSeenResizes = 0;
};

}  // namespace host
