#include "host/terminal_progress.h"

#include <algorithm>

namespace host {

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
  std::string strLeft = EstimateLeft(p, nElapsedMs);
  char tail[96];
  std::snprintf(tail, sizeof tail, " %3d%%  %s elapsed  %s left", p, FormatDuration(nElapsedMs).c_str(),
                strLeft.empty() ? "-:--" : strLeft.c_str());
  const int nBar = std::clamp(nColumns - 1 - static_cast<int>(std::string(tail).size()) - 2, 10, 50);
  const int nFull = nBar * p / 100;
  // Appended piecewise: GCC 12's "[" + std::string trips a false -Wrestrict in Release.
  std::string strLine = "[";
  strLine.append(static_cast<size_t>(nFull), '#');
  strLine.append(static_cast<size_t>(nBar - nFull), '.');
  strLine += ']';
  strLine += tail;
  return strLine;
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

void TerminalProgress::Update(int nPercent, long long nElapsedMs) {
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
