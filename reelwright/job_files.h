// The job files that the host writes into the job folder for a ModeAll job:
// the job file "finalvcdpass.ini" (six header lines, then media lines), the
// picture-end list "finallrcpass.ini" and the lyric file "lrc.lrc". All are
// GBK text, opened with exclusive access and read line by line.
#pragma once

#include <functional>
#include <vector>

#include "platform/afx/afx_file.h"
#include "platform/afx/cstring.h"
#include "reelwright/export_job.h"
#include "reelwright/job_stop.h"

class CLyricFile;

// The job folder: the drive letter of the Windows folder + ":\winpldll\".
CString GetJobFolder();
CString GetJobFilePath();         // folder + "finalvcdpass.ini"
CString GetPictureEndFilePath();  // folder + "finallrcpass.ini"
CString GetLyricFilePath();       // folder + "lrc.lrc"

// One media line: a call to the video-editing control.
enum class MediaCall { AddVideo, AddBgVideo, AddAudio, AddBgAudio };

struct MediaLine {
  MediaCall call = MediaCall::AddVideo;
  CString strPath;
  double dStart = 0.0;  // seconds
  double dEnd = 0.0;    // seconds
  short nFlag = 0;      // the video calls' flag as a 16-bit value; 0 for audio
  long nFit = -1;       // the video calls' fit (a VideoClipFit); -1: none given
  int nLine = 0;        // 1-based line of the job file
};

using MediaLineHandler = std::function<void(const MediaLine&)>;

// Reads a media line: the first of the keywords "AddVideo|", "AddBgVideo|",
// "AddAudio|", "AddBgAudio|" (tested in this order) found anywhere decides;
// the fields follow by bar split, the text before the first '|' dropped.
// The video calls take an optional field after the flag, how the picture
// meets the frame: "stretch", "contain", "contain-blur" or "cover"
// (anything else gives none). FALSE for a line without a keyword.
BOOL ParseMediaLine(const CString& strLine, MediaLine& media);

// The job file, read in two steps because the export run configures the
// control between them.
class CJobFile {
 public:
  // Opens with exclusive access; FALSE when it cannot be opened.
  BOOL Open(LPCSTR lpszPath);
  // Lines 1 to 6 into the job: format code, output path, lyric switch,
  // picture folder, lyric alignment, timing mode. Missing lines read empty.
  void ReadHeader(ExportJob& job);
  // The media lines to the end of the file, handed to onLine as each is
  // read; m_fLength grows to the largest end. A stop ends the reading
  // before the next line.
  void ReadMediaLines(ExportJob& job, const MediaLineHandler& onLine, JobStop* pStop = nullptr);
  std::vector<MediaLine> ReadMediaLines(ExportJob& job);
  void Close();

 private:
  // The next line, or empty (and FALSE) past the end.
  BOOL NextLine(CString& strLine);

  CStdioFile m_file;
  int m_nLineNo = 0;
};

// Reads the picture-end list into job.m_nPictureEnd, one integer per line in
// file order; lines beyond the table's 65535 entries are ignored. FALSE when
// the file cannot be opened (the table is left as it is). A stop ends the
// reading early.
BOOL ReadPictureEnds(LPCSTR lpszPath, ExportJob& job, JobStop* pStop = nullptr);

// A whole ModeAll job from a job folder (Windows-style, ending in '\'): the
// job file's header; with lyrics on, the picture-end list and the lyric file
// (a missing one of either gives no lyric pictures); then onHeader (where the
// export run sets up the control); then the media lines. FALSE, having read
// nothing, when the job file cannot be opened. With a stop, every step looks
// at it and the rest is skipped once it is requested (TRUE still).
BOOL ReadJobFolder(LPCSTR lpszFolder, ExportJob& job, CLyricFile& lyrics, const std::function<void()>& onHeader,
                   const MediaLineHandler& onLine, JobStop* pStop = nullptr);
