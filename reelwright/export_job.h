// ExportJob: the one job record of a Reelwright run, filled from the job
// files (job_files.h) or the command line (command_line_job.h), and the
// frame sizes and file names that follow from it.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/base/win_types.h"

class ExportJob {
 public:
  // Entries of the picture-end table, one per line of the lyric file.
  static constexpr int kPictureEndCount = 65535;

  ExportJob();

  // The reset at the start of every job: the picture-end table to -1,
  // m_bAllMode and m_bLyrics to FALSE. Nothing else changes.
  void ResetForJob();

  // The number of the last lyric picture of lyric line nLine, or -1 when the
  // line has none or lies outside the table.
  int GetPictureEnd(int nLine) const;
  // The number of lyric pictures of line nLine: m_nPictureEnd[0] + 1 for
  // line 0, m_nPictureEnd[k] - m_nPictureEnd[k-1] for line k; 0 when that is
  // not positive or the line lies outside the table. Computed without
  // overflow for any values the list held.
  int GetPictureCount(int nLine) const;

  // Paths of ModeNewOne: m_strClipDir + "\" + name.
  CString GetClipPath() const;
  CString GetBgPath() const;
  // Paths of ModePlain: the picture m_strBaseDir + "\buffer\<picture no>.bmp",
  // the background m_strBaseDir + "\buffer\DirectPic.bmp", and the output
  // <drive of m_strBaseDir> + "\mpgbuffer\<clip no>.avi".
  CString GetPlainPicturePath() const;
  CString GetPlainBackgroundPath() const;
  CString GetPlainOutputPath() const;

  BOOL m_bAllMode;
  int m_nFormat;
  CString m_strOutput;
  BOOL m_bLyrics;
  CString m_strPictureDir;
  CString m_strAlignName;
  double m_dAlignStart;
  double m_dAlignEnd;
  BOOL m_bCutMode;
  int m_nPictureEnd[kPictureEndCount];
  float m_fLength;
  CString m_strClipDir;
  CString m_strBgName;
  CString m_strClipName;
  int m_nClipEffect;
  int m_nClipNo;
  int m_nPictureNo;
  int m_nCleanup;
  int m_nEffect;
  CString m_strBaseDir;
  double m_dProgressMark;
};

// Format codes for today's screens, the same in the job file and on the
// command line: NTSC discs at 29.97 frames a second and MP4 (square
// pixels) in HD and for phones. The older codes keep their meanings.
enum JobFormatCode : int {
  JOB_FORMAT_VCD_NTSC = 10,         // 352 x 240
  JOB_FORMAT_SVCD_NTSC = 11,        // 480 x 480
  JOB_FORMAT_DVD_NTSC = 12,         // 720 x 480
  JOB_FORMAT_MP4_720P_25 = 20,      // 1280 x 720, 25 fps
  JOB_FORMAT_MP4_720P_30 = 21,      // 1280 x 720, 30 fps
  JOB_FORMAT_MP4_1080P_25 = 22,     // 1920 x 1080, 25 fps
  JOB_FORMAT_MP4_1080P_30 = 23,     // 1920 x 1080, 30 fps
  JOB_FORMAT_MP4_VERTICAL_25 = 24,  // 1080 x 1920 (phones), 25 fps
  JOB_FORMAT_MP4_VERTICAL_30 = 25,  // 1080 x 1920 (phones), 30 fps
};

// The command line's older codes, which choose a clip's frame size only
// (the clip is always AVI, at 25 fps). The codes above are taken as well.
enum CommandLineFormatCode : int {
  CMDLINE_FORMAT_VCD = 0,   // 352 x 288, and every code not named
  CMDLINE_FORMAT_SVCD = 1,  // 480 x 576
  CMDLINE_FORMAT_DVD = 2,   // 720 x 576
};

// What a format code asks of the video-editing control.
struct JobOutput {
  SIZE size;           // frame and output size
  float fFrameRate;    // frames per second
  long nOutputFormat;  // the control's OutputFormat
  long nLyricRow;      // where the lyric pictures' top goes (x is 0)
};

// The job file's codes are the control's OutputFormat codes
// (VideoOutputFormat, videoedit/video_edit_ids.h) for the older ones:
// VE_FORMAT_VCD 352x288, VE_FORMAT_SVCD 480x576, the codes above, any other
// 720x576 (VE_FORMAT_DVD's size); 25 fps and the code itself as OutputFormat
// for the older codes; lyric rows 258, 538 and 526 for those.
JobOutput JobFileOutput(int nFormat);
// The command line's codes (CommandLineFormatCode and the codes above);
// always an AVI clip (VE_FORMAT_AVI), at 25 fps for the older codes and at
// the new codes' own rates.
JobOutput CommandLineOutput(int nFormat);

// Their frame sizes alone.
SIZE JobFileFrameSize(int nFormat);
SIZE CommandLineFrameSize(int nFormat);
