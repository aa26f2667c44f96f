#include "reelwright/lyric_pictures.h"

#include <algorithm>
#include <cmath>

#include "videoedit/video_edit_ids.h"

long LyricPictureRow(int nFormat) { return JobFileOutput(nFormat).nLyricRow; }

double LyricShift(const ExportJob& job) {
  if (!job.m_strAlignName.IsEmpty() && !job.m_bCutMode) return job.m_dAlignEnd - job.m_dAlignStart;
  return 0.0;
}

float CapPictureStep(float fStep) {
  // The comparisons are made in double against the double constants, so a
  // step of exactly 0.05f does not count as exceeding 0.05.
  static const double kCaps[] = {0.08, 0.07, 0.06, 0.05, 0.04};
  for (double dCap : kCaps) {
    if (fStep - dCap > 0.001) return static_cast<float>(dCap);
  }
  return fStep;
}

void ForEachLyricPicture(const ExportJob& job, const CLyricFile& lyrics, double dShift,
                         const std::function<void(const LyricPicture&)>& onPicture, JobStop* pStop) {
  const long y = LyricPictureRow(job.m_nFormat);
  const CString strFolder = job.m_strPictureDir + "\\PLOutBuffer\\";
  auto mapped = [&job, dShift](double t) { return job.m_bCutMode ? t - job.m_dAlignStart : t + dShift; };

  // The video component takes nothing from its limit on, whatever length
  // the media lines asked for (an infinite one among them).
  const double dShownEnd = std::min<double>(job.m_fLength, kVideoEditMaxSeconds);

  POSITION pos = lyrics.GetHeadPosition();
  const LyricEntry* pEntry = lyrics.GetNext(pos);
  while (pEntry != nullptr && !StopRequested(pStop)) {
    const LyricEntry* pNext = lyrics.GetNext(pos);
    const LyricEntry& entry = *pEntry;
    pEntry = pNext;
    if (job.m_bCutMode && entry.dTime < job.m_dAlignEnd) continue;
    const float fStart = static_cast<float>(mapped(entry.dTime));
    // Nothing is shown from the job's end on: the video would otherwise grow
    // by black, silent frames. A start that is no time (an alignment beyond
    // the reals) shows nothing either.
    if (!std::isfinite(fStart) || fStart >= dShownEnd) continue;
    const float fEnd = pNext != nullptr ? static_cast<float>(mapped(pNext->dTime)) : job.m_fLength;
    const int nPictures = job.GetPictureCount(entry.nLine);
    if (nPictures <= 0) continue;
    // More pictures than the line's frames can show are never seen: every
    // so many is shown (always the last), which bounds the work whatever the
    // list says.
    const double dSpan = std::max(0.0, static_cast<double>(fEnd) - fStart);
    const long long nShowable = static_cast<long long>(std::ceil(std::min(dSpan, 86400.0) * kMaxPicturesPerSecond)) + 1;
    const int nCount = static_cast<int>(std::min<long long>(nPictures, nShowable));
    const float fStep = CapPictureStep((fEnd - fStart) / static_cast<float>(nCount));
    const int nLast = job.GetPictureEnd(entry.nLine);
    for (int j = 0; j < nCount && !StopRequested(pStop); ++j) {
      LyricPicture picture;
      const long long nIndex = j == nCount - 1 ? nPictures - 1 : static_cast<long long>(j) * nPictures / nCount;
      picture.nPicture = static_cast<int>(static_cast<long long>(nLast) - nPictures + nIndex + 1);
      CString strNumber;
      strNumber.Format("%d", picture.nPicture);
      picture.strPath = strFolder + strNumber + "LRC.png";
      picture.x = 0;
      picture.y = y;
      picture.dStart = fStart + static_cast<float>(j) * fStep;
      picture.dEnd = j == nCount - 1 ? fEnd : fStart + static_cast<float>(j + 1) * fStep;
      if (picture.dStart >= dShownEnd) break;
      picture.dEnd = std::min(picture.dEnd, dShownEnd);
      onPicture(picture);
    }
  }
}

std::vector<LyricPicture> PlanLyricPictures(const ExportJob& job, const CLyricFile& lyrics, double dShift) {
  std::vector<LyricPicture> pictures;
  ForEachLyricPicture(job, lyrics, dShift, [&pictures](const LyricPicture& p) { pictures.push_back(p); });
  return pictures;
}
