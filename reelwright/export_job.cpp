#include "reelwright/export_job.h"

#include <climits>

#include "videoedit/video_edit_ids.h"

ExportJob::ExportJob()
    : m_bAllMode(FALSE),
      m_nFormat(0),
      m_bLyrics(FALSE),
      m_dAlignStart(0.0),
      m_dAlignEnd(0.0),
      m_bCutMode(FALSE),
      m_fLength(0.0f),
      m_nClipEffect(0),
      m_nClipNo(0),
      m_nPictureNo(0),
      m_nCleanup(0),
      m_nEffect(0),
      m_dProgressMark(0.0) {
  for (int& n : m_nPictureEnd) n = -1;
}

void ExportJob::ResetForJob() {
  for (int& n : m_nPictureEnd) n = -1;
  m_bAllMode = FALSE;
  m_bLyrics = FALSE;
}

int ExportJob::GetPictureEnd(int nLine) const {
  if (nLine < 0 || nLine >= kPictureEndCount) return -1;
  return m_nPictureEnd[nLine];
}

int ExportJob::GetPictureCount(int nLine) const {
  if (nLine < 0 || nLine >= kPictureEndCount) return 0;
  long long nPrevious = nLine == 0 ? -1 : m_nPictureEnd[nLine - 1];
  long long nCount = static_cast<long long>(m_nPictureEnd[nLine]) - nPrevious;
  if (nCount <= 0) return 0;
  return nCount > INT_MAX ? INT_MAX : static_cast<int>(nCount);
}

CString ExportJob::GetClipPath() const { return m_strClipDir + "\\" + m_strClipName; }

CString ExportJob::GetBgPath() const { return m_strClipDir + "\\" + m_strBgName; }

CString ExportJob::GetPlainPicturePath() const {
  CString number;
  number.Format("%d", m_nPictureNo);
  return m_strBaseDir + "\\buffer\\" + number + ".bmp";
}

CString ExportJob::GetPlainBackgroundPath() const { return m_strBaseDir + "\\buffer\\DirectPic.bmp"; }

CString ExportJob::GetPlainOutputPath() const {
  CString number;
  number.Format("%d", m_nClipNo);
  return m_strBaseDir.Left(2) + "\\mpgbuffer\\" + number + ".avi";
}

namespace {

// The codes for today's screens. Their lyric row leaves the lowest tenth
// of the picture free (inside the title-safe area) and holds text of
// 5/72 of the frame's shorter side (the DVD's 40 rows of 576) in a row a
// quarter higher than the text, rounded up to even: VCD 17 in 22, SVCD
// and DVD 33 in 42, HD 50 in 64, full HD and phones 75 in 94.
struct NewFormat {
  int nCode;
  LONG nWidth;
  LONG nHeight;
  float fFrameRate;
  long nOutputFormat;
  long nLyricRow;
};
constexpr float kNtscRate = 29.97f;
constexpr float kPalRate = 25.0f;
constexpr long kOutputAvi = VE_FORMAT_AVI;
const NewFormat kNewFormats[] = {
    {JOB_FORMAT_VCD_NTSC, 352, 240, kNtscRate, VE_FORMAT_VCD_NTSC, 216 - 22},
    {JOB_FORMAT_SVCD_NTSC, 480, 480, kNtscRate, VE_FORMAT_SVCD_NTSC, 432 - 42},
    {JOB_FORMAT_DVD_NTSC, 720, 480, kNtscRate, VE_FORMAT_DVD_NTSC, 432 - 42},
    {JOB_FORMAT_MP4_720P_25, 1280, 720, 25.0f, VE_FORMAT_MP4, 648 - 64},
    {JOB_FORMAT_MP4_720P_30, 1280, 720, 30.0f, VE_FORMAT_MP4, 648 - 64},
    {JOB_FORMAT_MP4_1080P_25, 1920, 1080, 25.0f, VE_FORMAT_MP4, 972 - 94},
    {JOB_FORMAT_MP4_1080P_30, 1920, 1080, 30.0f, VE_FORMAT_MP4, 972 - 94},
    {JOB_FORMAT_MP4_VERTICAL_25, 1080, 1920, 25.0f, VE_FORMAT_MP4, 1728 - 94},
    {JOB_FORMAT_MP4_VERTICAL_30, 1080, 1920, 30.0f, VE_FORMAT_MP4, 1728 - 94},
};

const NewFormat* FindNewFormat(int nFormat) {
  for (const NewFormat& f : kNewFormats) {
    if (f.nCode == nFormat) return &f;
  }
  return nullptr;
}

}  // namespace

JobOutput JobFileOutput(int nFormat) {
  if (const NewFormat* f = FindNewFormat(nFormat)) {
    return JobOutput{SIZE{f->nWidth, f->nHeight}, f->fFrameRate, f->nOutputFormat, f->nLyricRow};
  }
  if (nFormat == VE_FORMAT_VCD) return JobOutput{SIZE{352, 288}, kPalRate, nFormat, 258};
  if (nFormat == VE_FORMAT_SVCD) return JobOutput{SIZE{480, 576}, kPalRate, nFormat, 538};
  // VE_FORMAT_DVD, and every code the control makes a DVD file of.
  return JobOutput{SIZE{720, 576}, kPalRate, nFormat, 526};
}

JobOutput CommandLineOutput(int nFormat) {
  if (const NewFormat* f = FindNewFormat(nFormat)) {
    return JobOutput{SIZE{f->nWidth, f->nHeight}, f->fFrameRate, kOutputAvi, f->nLyricRow};
  }
  // The older codes have the sizes of the job file's disc formats.
  const long nDisc = nFormat == CMDLINE_FORMAT_SVCD  ? VE_FORMAT_SVCD
                     : nFormat == CMDLINE_FORMAT_DVD ? VE_FORMAT_DVD
                                                     : VE_FORMAT_VCD;
  const JobOutput pal = JobFileOutput(static_cast<int>(nDisc));
  return JobOutput{pal.size, kPalRate, kOutputAvi, pal.nLyricRow};
}

SIZE JobFileFrameSize(int nFormat) { return JobFileOutput(nFormat).size; }

SIZE CommandLineFrameSize(int nFormat) { return CommandLineOutput(nFormat).size; }
