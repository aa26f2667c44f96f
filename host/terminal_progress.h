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
// The bar line for a terminal nColumns wide (without line end).
std::string FormatBarLine(int nPercent, long long nElapsedMs, int nColumns);
// The plain line.
std::string FormatPlainLine(int nPercent, long long nElapsedMs);

class TerminalProgress {
 public:
  TerminalProgress(std::FILE* pOut, bool bTerminal, int nColumns);
  // Shows the progress; on a terminal every call redraws, otherwise a line
  // is written when a new tenth is reached.
  void Update(int nPercent, long long nElapsedMs);
  // Ends the bar's line (if one is open) and writes a line.
  void Finish(const std::string& strLine);

 private:
  std::FILE* m_pOut;
  bool m_bTerminal;
  int m_nColumns;
  bool m_bLineOpen = false;
  int m_nLastTenth = -1;
  std::string m_strLast;
};

}  // namespace host
