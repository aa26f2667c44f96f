// The lyric file reader: LRC text ("[01:02.50]some text", "[ti:title]") in
// GBK turned into time-stamped entries sorted by time, with the lyric texts
// and the header tags. Every search for '[', ']', ':' and '.' goes by whole
// characters, so the trail byte of a double-byte character (0x5B and 0x5D
// are possible ones) is never taken for a bracket.
#pragma once

#include <map>

#include "platform/afx/afx_coll.h"
#include "platform/afx/cstring.h"
#include "platform/base/win_types.h"
#include "reelwright/job_stop.h"

struct LyricEntry {
  double dTime;      // seconds, the file's offset applied
  POSITION posText;  // its text in the reader's texts
  int nLine;         // 0-based line of the file it came from
};

class CLyricFile {
 public:
  // The header tags, in the order the reader keeps them.
  static constexpr int kTagCount = 12;
  static const char* const kTagNames[kTagCount];

  CLyricFile();
  ~CLyricFile();
  CLyricFile(const CLyricFile&) = delete;
  CLyricFile& operator=(const CLyricFile&) = delete;

  // Reads a file (Windows-style path), opened with exclusive access. FALSE
  // when no file matches the path (nothing changes) or the file cannot be
  // opened (the reader is then empty). A stop ends the reading early,
  // keeping the entries read so far.
  BOOL Load(LPCSTR lpszPath, JobStop* pStop = nullptr);
  // The number of entries.
  int GetCount() const { return m_entries.GetCount(); }
  // The entry at index in time order, or null when index is not below the
  // count. Reading entries in ascending index costs one step each.
  LyricEntry* GetAt(int nIndex) const;
  // Back to the empty state; frees the entries.
  void Reset();

  // Walking the entries in time order without indexes.
  POSITION GetHeadPosition() const { return m_entries.GetHeadPosition(); }
  LyricEntry* GetNext(POSITION& rPos) const;

  // The text of an entry; empty for null.
  CString GetText(const LyricEntry* pEntry) const;
  const CStringList& GetTexts() const { return m_texts; }
  int GetOffset() const { return m_nOffset; }
  // The value of a header tag ("ti", "ar", ...), empty when absent or not a
  // tag the reader keeps.
  CString GetTag(LPCSTR lpszName) const;

  // A stamp's time in seconds: [[hours:]minutes:]seconds[.fraction]. The
  // fraction counts by its digits (1 = tenths, 2 = hundredths, 3 =
  // milliseconds, further digits ignored); fields without digits are 0.
  static double ParseTime(const CString& strText);

 private:
  void ParseLine();
  void ParseTag();
  void ParseTimes();
  void Insert(double dTime);

  int m_nOffset = 0;  // milliseconds, from the "offset" tag
  CString m_strTags[kTagCount];
  CString m_strLine;  // the line being parsed
  int m_nLineNo = 0;  // 0-based number of the line being parsed
  POSITION m_posLastText = nullptr;
  POSITION m_posCursor = nullptr;  // the entry inserted last
  double m_dLastTime = 0.0;        // its time
  CStringList m_texts;
  CPtrList m_entries;  // LyricEntry*, owned, ascending time

  // While loading: the entries' positions by time, in list order among
  // equal times, so that an insertion finds its place without walking.
  std::multimap<double, POSITION> m_index;

  // The last GetAt, so that ascending reads continue from there.
  mutable int m_nCachedIndex = -1;
  mutable POSITION m_posCached = nullptr;
};
