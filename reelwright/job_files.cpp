/*
 * Turns the text files of a job folder into job settings, picture ends, lyrics and a stream of
 * media lines. ReadJobFolder sets the order: the header comes first because its lyric switch
 * decides whether the two lyric-related files are read, and the media lines then continue from the
 * same open job file. One line counter runs through both steps, so the first line after the header
 * is number 7.
 */
#include "reelwright/job_files.h"

#include "platform/system/process.h"
#include "reelwright/lyric_file.h"
#include "reelwright/text_numbers.h"
#include "videoedit/video_edit_ids.h"

namespace {

constexpr UINT kOpenFlags = CFile::modeRead | CFile::typeText | CFile::shareExclusive;

struct Keyword {
  const char* text;
  MediaCall call;
};
// No keyword contains another ("AddBgVideo|" does not hold "AddVideo|"), so the order matters only
// for a line with several of them.
const Keyword kKeywords[] = {
    {"AddVideo|", MediaCall::AddVideo},
    {"AddBgVideo|", MediaCall::AddBgVideo},
    {"AddAudio|", MediaCall::AddAudio},
    {"AddBgAudio|", MediaCall::AddBgAudio},
};

struct FitName {
  const char* text;
  long fit;
};
const FitName kFitNames[] = {
    {"stretch", VE_FIT_STRETCH},
    {"contain", VE_FIT_CONTAIN},
    {"contain-blur", VE_FIT_CONTAIN_BLUR},
    {"cover", VE_FIT_COVER},
};

long ReadFit(const CString& strField) {
  for (const FitName& f : kFitNames) {
    if (strField == CString(f.text)) return f.fit;
  }
  return -1;
}

}  // namespace

CString GetJobFolder() {
  char buf[MAX_PATH] = {};
  // On a too small buffer the call returns the size it needs, so a count of MAX_PATH or more also
  // means that buf holds no path.
  UINT n = GetWindowsDirectoryA(buf, MAX_PATH);
  // A failing call leaves no letter; the Windows folder is on C: then.
  char chDrive = (n > 0 && n < MAX_PATH && buf[0] != '\0') ? buf[0] : 'C';
  return CString(chDrive) + ":\\winpldll\\";
}

CString GetJobFilePath() { return GetJobFolder() + "finalvcdpass.ini"; }
CString GetPictureEndFilePath() { return GetJobFolder() + "finallrcpass.ini"; }
CString GetLyricFilePath() { return GetJobFolder() + "lrc.lrc"; }

BOOL ParseMediaLine(const CString& strLine, MediaLine& media) {
  const Keyword* pFound = nullptr;
  for (const Keyword& k : kKeywords) {
    if (strLine.Find(k.text) >= 0) {
      pFound = &k;
      break;
    }
  }
  if (!pFound) return FALSE;
  bool bVideo = pFound->call == MediaCall::AddVideo || pFound->call == MediaCall::AddBgVideo;
  CString strDropped, strRest, strStart, strEnd, strFlag, strFit;
  BarSplit(strLine, strDropped, strRest);
  BarSplit(strRest, media.strPath, strRest);
  BarSplit(strRest, strStart, strRest);
  if (bVideo) {
    // For "AddVideo|D:\a.mpg|0|12.5|1|cover" strEnd becomes "12.5" and strFlag keeps "1|cover";
    // the fit is split off further down.
    BarSplit(strRest, strEnd, strFlag);
  } else {
    strEnd = strRest;
  }
  media.call = pFound->call;
  media.dStart = ReadReal(strStart);
  media.dEnd = ReadReal(strEnd);
  // The cast keeps the low 16 bits, so 65537 becomes 1.
  media.nFlag = bVideo ? static_cast<short>(ReadInt(strFlag)) : 0;
  if (bVideo && strFlag.Find('|') >= 0) {
    BarSplit(strFlag, strFlag, strFit);
    if (strFit.Find('|') >= 0) strFit = strFit.Left(strFit.Find('|'));
    media.nFit = ReadFit(strFit);
  } else {
    media.nFit = -1;
  }
  return TRUE;
}

BOOL CJobFile::Open(LPCSTR lpszPath) {
  m_nLineNo = 0;
  return m_file.Open(lpszPath, kOpenFlags);
}

void CJobFile::Close() { m_file.Close(); }

BOOL CJobFile::NextLine(CString& strLine) {
  if (!m_file.IsOpen() || !m_file.ReadString(strLine)) {
    strLine.Empty();
    return FALSE;
  }
  ++m_nLineNo;
  return TRUE;
}

void CJobFile::ReadHeader(ExportJob& job) {
  CString line;
  // NextLine empties the line past the end, so its result can be ignored here: a short file never
  // repeats an earlier line's text in a later field.
  NextLine(line);
  job.m_nFormat = ReadInt(line);
  NextLine(line);
  job.m_strOutput = line;
  NextLine(line);
  job.m_bLyrics = line == CString("TRUE");
  NextLine(line);
  job.m_strPictureDir = line;
  NextLine(line);
  if (line.Find("empty||") >= 0) {
    job.m_strAlignName.Empty();
    job.m_dAlignStart = 0.0;
    job.m_dAlignEnd = 0.0;
  } else {
    CString strStart, strEnd;
    BarSplit(line, job.m_strAlignName, strEnd);
    BarSplit(strEnd, strStart, strEnd);
    job.m_dAlignStart = ReadReal(strStart);
    job.m_dAlignEnd = ReadReal(strEnd);
  }
  NextLine(line);
  job.m_bCutMode = line == CString("TRUE");
}

void CJobFile::ReadMediaLines(ExportJob& job, const MediaLineHandler& onLine, JobStop* pStop) {
  CString line;
  // Lines without a keyword are skipped but still counted, so nLine stays the true line number.
  // The handler runs before m_fLength grows, and a length already larger than each end is kept.
  while (!StopRequested(pStop) && NextLine(line)) {
    MediaLine media;
    if (!ParseMediaLine(line, media)) continue;
    media.nLine = m_nLineNo;
    if (onLine) onLine(media);
    if (media.dEnd > job.m_fLength) job.m_fLength = ToFloat(media.dEnd);
  }
}

std::vector<MediaLine> CJobFile::ReadMediaLines(ExportJob& job) {
  std::vector<MediaLine> lines;
  ReadMediaLines(job, [&lines](const MediaLine& m) { lines.push_back(m); });
  return lines;
}

BOOL ReadPictureEnds(LPCSTR lpszPath, ExportJob& job, JobStop* pStop) {
  CStdioFile file;
  if (!file.Open(lpszPath, kOpenFlags)) return FALSE;
  CString line;
  // Line k fills entry k. Entries past the last line read keep their old values, so the table must
  // be reset before a new job.
  for (int k = 0; k < ExportJob::kPictureEndCount && !StopRequested(pStop) && file.ReadString(line); ++k) {
    job.m_nPictureEnd[k] = ReadInt(line);
  }
  return TRUE;
}

BOOL ReadJobFolder(LPCSTR lpszFolder, ExportJob& job, CLyricFile& lyrics, const std::function<void()>& onHeader,
                   const MediaLineHandler& onLine, JobStop* pStop) {
  CString folder(lpszFolder);
  CJobFile jobFile;
  if (!jobFile.Open(folder + "finalvcdpass.ini")) return FALSE;
  jobFile.ReadHeader(job);
  if (job.m_bLyrics) {
    ReadPictureEnds(folder + "finallrcpass.ini", job, pStop);
    lyrics.Load(folder + "lrc.lrc", pStop);
  }
  // PollNow skips the throttle of ShouldStop, so a stop already waiting is seen before onHeader
  // runs.
  if (pStop != nullptr && pStop->PollNow()) return TRUE;
  if (onHeader) onHeader();
  jobFile.ReadMediaLines(job, onLine, pStop);
  jobFile.Close();
  return TRUE;
}
