#include "reelwright/export_job.h"

#include <climits>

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

SIZE JobFileFrameSize(int nFormat) {
  if (nFormat == 0) return SIZE{352, 288};
  if (nFormat == 2) return SIZE{480, 576};
  return SIZE{720, 576};
}

SIZE CommandLineFrameSize(int nFormat) {
  if (nFormat == 1) return SIZE{480, 576};
  if (nFormat == 2) return SIZE{720, 576};
  return SIZE{352, 288};
}
