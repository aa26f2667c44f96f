/*
 * Picks the job mode by substring search and cuts the command line into job fields. The newone
 * parser fills what it finds, while the plain one accepts a line only when every separator is
 * there.
 */
#include "reelwright/command_line_job.h"

#include "reelwright/text_numbers.h"

namespace {

// Cuts text at its last sep into before and after; FALSE without one.
BOOL CutAtLast(const CString& text, char sep, CString& before, CString& after) {
  int n = text.ReverseFind(sep);
  if (n < 0) return FALSE;
  // Callers pass the same string as text and after, so both halves are copied before either output
  // is assigned.
  CString left = text.Left(n);
  CString right = text.Mid(n + 1);
  before = left;
  after = right;
  return TRUE;
}

// Byte-for-byte search; the keywords are plain ASCII after a '.', which is
// never a trail byte.
int FindBytes(const CString& text, LPCSTR what) { return text.Find(what); }

}  // namespace

JobMode ChooseJobMode(LPCSTR lpszCommandLine) {
  CString line(lpszCommandLine);
  if (FindBytes(line, ".exe ") < 0) return JobMode::None;
  // Tested before newone, so a line holding both keywords is All; a longer word such as ".exe
  // allow" matches too.
  if (FindBytes(line, ".exe all") >= 0) return JobMode::All;
  if (FindBytes(line, ".exe newone") >= 0) return JobMode::NewOne;
  return JobMode::Plain;
}

void ParseNewOneCommandLine(LPCSTR lpszCommandLine, ExportJob& job) {
  CString line(lpszCommandLine);
  CString fields[5];
  int nStart = FindBytes(line, ".exe newone");
  int nBar = nStart < 0 ? -1 : line.Find('|', nStart);
  if (nBar >= 0) {
    CString rest = line.Mid(nBar + 1);
    for (int i = 0; i < 4; ++i) BarSplit(rest, fields[i], rest);
    fields[4] = rest;
  }
  job.m_strBgName = fields[0];
  job.m_strClipName = fields[1];
  job.m_strOutput = fields[2];
  int nSlash = fields[2].ReverseFind('\\');
  job.m_strClipDir = nSlash < 0 ? CString() : fields[2].Left(nSlash);
  job.m_nFormat = ReadInt(fields[3]);
  job.m_nClipEffect = ReadInt(fields[4]);
}

BOOL ParsePlainCommandLine(LPCSTR lpszCommandLine, ExportJob& job) {
  CString line(lpszCommandLine);
  int nExe = FindBytes(line, ".exe ");
  if (nExe < 0) return FALSE;
  CString rest = line.Mid(nExe + 5);
  CString l1, l2, l3, l4, l5, base;
  // For "a.exe 7<3>0*2|x1123?D:\work" the cuts leave clip 7, picture 3, format 2, flags "x1123"
  // (clean-up 1, effect 123) and base "D:\work". The job is written only after all five succeed,
  // so a refusal leaves it unchanged.
  if (!CutAtLast(rest, '<', l1, rest) || !CutAtLast(rest, '>', l2, rest) || !CutAtLast(rest, '*', l3, rest) ||
      !CutAtLast(rest, '|', l4, rest) || !CutAtLast(rest, '?', l5, base)) {
    return FALSE;
  }
  job.m_nClipNo = ReadInt(l1);
  job.m_nPictureNo = ReadInt(l2);
  job.m_nFormat = ReadInt(l4);
  // Flag string: character 1 is the clean-up digit, characters 2 to 4 the
  // effect code.
  char chCleanup = l5.GetLength() > 1 ? l5[1] : '\0';
  job.m_nCleanup = (chCleanup >= '0' && chCleanup <= '9') ? chCleanup - '0' : 0;
  job.m_nEffect = ReadInt(l5.Mid(2, 3));
  job.m_strBaseDir = base;
  return TRUE;
}
