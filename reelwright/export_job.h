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

// Frame sizes by format code. The job file and the command line map their
// codes differently.
SIZE JobFileFrameSize(int nFormat);      // 0: 352x288, 2: 480x576, else 720x576
SIZE CommandLineFrameSize(int nFormat);  // 1: 480x576, 2: 720x576, else 352x288
