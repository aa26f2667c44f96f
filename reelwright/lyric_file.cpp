#include "reelwright/lyric_file.h"

#include <cstring>
#include <vector>

#include "platform/afx/afx_file.h"
#include "reelwright/text_numbers.h"

const char* const CLyricFile::kTagNames[kTagCount] = {"ti", "ar", "al", "by", "wm", "wl",
                                                      "co", "fm", "la", "ad", "li", "ki"};

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Milliseconds of a fraction text: the digits after blanks and a sign, read
// by their count (1 digit tenths, 2 hundredths, 3 and more milliseconds from
// the first three).
int FractionMilliseconds(const CString& text) {
  const char* p = text;
  const char* end = p + text.GetLength();
  while (p < end && IsBlank(*p)) ++p;
  bool bNegative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    bNegative = *p == '-';
    ++p;
  }
  int nValue = 0;
  int nDigits = 0;
  while (p < end && *p >= '0' && *p <= '9' && nDigits < 3) {
    nValue = nValue * 10 + (*p - '0');
    ++nDigits;
    ++p;
  }
  static const int kScale[] = {0, 100, 10, 1};
  nValue *= kScale[nDigits];
  return bNegative ? -nValue : nValue;
}

}  // namespace

CLyricFile::CLyricFile() : m_texts(10), m_entries(10) {}

CLyricFile::~CLyricFile() { Reset(); }

void CLyricFile::Reset() {
  for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
    delete static_cast<LyricEntry*>(m_entries.GetNext(pos));
  }
  m_entries.RemoveAll();
  m_index.clear();
  m_texts.RemoveAll();
  m_nOffset = 0;
  for (CString& tag : m_strTags) tag.Empty();
  m_strLine.Empty();
  m_nLineNo = 0;
  m_posLastText = nullptr;
  m_posCursor = nullptr;
  m_dLastTime = 0.0;
  m_nCachedIndex = -1;
  m_posCached = nullptr;
}

BOOL CLyricFile::Load(LPCSTR lpszPath, JobStop* pStop) {
  CFileFind finder;
  if (!finder.FindFile(lpszPath)) return FALSE;
  finder.Close();

  Reset();
  CStdioFile file;
  if (!file.Open(lpszPath, CFile::modeRead | CFile::typeText | CFile::shareExclusive)) return FALSE;
  while (!StopRequested(pStop) && file.ReadString(m_strLine)) {
    ParseLine();
    ++m_nLineNo;
  }
  file.Close();
  m_index.clear();
  m_strLine.Empty();
  m_posCursor = nullptr;
  m_posLastText = nullptr;
  m_dLastTime = 0.0;
  return TRUE;
}

LyricEntry* CLyricFile::GetAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_entries.GetCount()) return nullptr;
  int i = 0;
  POSITION pos = m_entries.GetHeadPosition();
  if (m_posCached && m_nCachedIndex >= 0 && m_nCachedIndex <= nIndex) {
    i = m_nCachedIndex;
    pos = m_posCached;
  }
  for (; i < nIndex; ++i) m_entries.GetNext(pos);
  m_nCachedIndex = nIndex;
  m_posCached = pos;
  return static_cast<LyricEntry*>(m_entries.GetAt(pos));
}

LyricEntry* CLyricFile::GetNext(POSITION& rPos) const {
  if (!rPos) return nullptr;
  return static_cast<LyricEntry*>(m_entries.GetNext(rPos));
}

CString CLyricFile::GetText(const LyricEntry* pEntry) const {
  if (!pEntry || !pEntry->posText) return CString();
  return m_texts.GetAt(pEntry->posText);
}

CString CLyricFile::GetTag(LPCSTR lpszName) const {
  if (!lpszName) return CString();
  for (int i = 0; i < kTagCount; ++i) {
    if (std::strcmp(lpszName, kTagNames[i]) == 0) return m_strTags[i];
  }
  return CString();
}

// A line with text after its last ']' carries stamps; a line ending in ']'
// is a tag; a line without ']' is ignored.
void CLyricFile::ParseLine() {
  int nClose = m_strLine.ReverseFind(']');
  if (nClose < 0) return;
  if (nClose == m_strLine.GetLength() - 1) {
    ParseTag();
    return;
  }
  m_posLastText = m_texts.AddTail(m_strLine.Mid(nClose + 1));
  m_strLine = m_strLine.Left(nClose + 1);
  ParseTimes();
}

void CLyricFile::ParseTag() {
  int nOpen = m_strLine.Find('[');
  if (nOpen < 0) return;
  int nColon = m_strLine.Find(':');
  CString strKey;
  CString strValue;
  if (nColon > nOpen) {
    strKey = m_strLine.Mid(nOpen + 1, nColon - nOpen - 1);
    int nClose = m_strLine.Find(']', nColon + 1);
    strValue = nClose < 0 ? m_strLine.Mid(nColon + 1) : m_strLine.Mid(nColon + 1, nClose - nColon - 1);
  }
  strValue.MakeLower();
  if (strKey == "offset") {
    m_nOffset = ReadInt(strValue);
    return;
  }
  for (int i = 0; i < kTagCount; ++i) {
    if (strKey == kTagNames[i]) {
      m_strTags[i] = strValue;
      return;
    }
  }
}

// The stamps are read from the last to the first; each gives an entry with
// the line's text and number. Each round looks for the last '[' and the last
// ']' of what is left of the line and then cuts the line before that '['.
// The brackets are collected in one pass, so that a line of many stamps
// costs its length once rather than once per stamp.
void CLyricFile::ParseTimes() {
  std::vector<int> opens;
  std::vector<int> closes;
  const char* s = m_strLine;
  const char* end = s + m_strLine.GetLength();
  for (const char* p = s; p < end;) {
    int n = GbkCharLength(p, end);
    if (n == 1 && *p == '[') opens.push_back(static_cast<int>(p - s));
    if (n == 1 && *p == ']') closes.push_back(static_cast<int>(p - s));
    p += n;
  }
  int nEnd = m_strLine.GetLength();
  for (;;) {
    while (!opens.empty() && opens.back() >= nEnd) opens.pop_back();
    while (!closes.empty() && closes.back() >= nEnd) closes.pop_back();
    if (opens.empty() || closes.empty()) break;
    int nOpen = opens.back();
    int nClose = closes.back();
    // A '[' after the last ']' leaves an empty stamp, which reads as 0.
    CString strStamp = nClose > nOpen ? m_strLine.Mid(nOpen + 1, nClose - nOpen - 1) : CString();
    Insert(ParseTime(strStamp) + m_nOffset * 0.001);
    if (nOpen == 0) break;
    nEnd = nOpen;
  }
  m_strLine = m_strLine.Left(nEnd);
}

double CLyricFile::ParseTime(const CString& strText) {
  CString text = strText;
  int nFraction = 0;
  int nDot = text.ReverseFind('.');
  if (nDot >= 0) {
    nFraction = FractionMilliseconds(text.Mid(nDot + 1));
    text = text.Left(nDot);
  }
  // Seconds, minutes, hours from the right. 64-bit, so that huge fields
  // cannot overflow.
  long long fields[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    int nColon = text.ReverseFind(':');
    if (nColon < 0) {
      if (!text.IsEmpty()) fields[i] = ReadInt(text);
      break;
    }
    fields[i] = ReadInt(text.Mid(nColon + 1));
    text = text.Left(nColon);
  }
  long long nSeconds = fields[0] + 60 * fields[1] + 3600 * fields[2];
  return static_cast<double>(nSeconds) + nFraction * 0.001;
}

// Sorted insertion. A walk from the entry inserted last would go forward
// for a later time and stop before the first greater time, and go backward
// otherwise and stop after the first smaller time; on a sorted list these
// are the places after all equal times and before all equal times. The
// index finds them in logarithmic time, so that no file costs quadratic
// time, whatever order its stamps come in.
void CLyricFile::Insert(double dTime) {
  LyricEntry* pEntry = new LyricEntry{dTime, m_posLastText, m_nLineNo};
  m_nCachedIndex = -1;
  m_posCached = nullptr;
  if (m_index.size() != static_cast<size_t>(m_entries.GetCount())) {
    // A list filled before the index existed: index it, and search as a
    // walk from its tail would.
    m_index.clear();
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
      POSITION posHere = pos;
      m_index.emplace_hint(m_index.end(), static_cast<LyricEntry*>(m_entries.GetNext(pos))->dTime, posHere);
    }
    if (!m_entries.IsEmpty()) {
      m_posCursor = m_entries.GetTailPosition();
      m_dLastTime = static_cast<LyricEntry*>(m_entries.GetAt(m_posCursor))->dTime;
    }
  }
  POSITION posNew;
  if (m_entries.IsEmpty()) {
    posNew = m_entries.AddTail(pEntry);
    m_index.emplace(dTime, posNew);
  } else {
    auto it = dTime > m_dLastTime ? m_index.upper_bound(dTime) : m_index.lower_bound(dTime);
    posNew = it == m_index.end() ? m_entries.AddTail(pEntry) : m_entries.InsertBefore(it->second, pEntry);
    // Placed just before the hint: the same place among equal times as in
    // the list.
    m_index.emplace_hint(it, dTime, posNew);
  }
  m_posCursor = posNew;
  m_dLastTime = dTime;
}
