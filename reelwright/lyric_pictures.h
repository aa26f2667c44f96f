// The lyric pictures of a ModeAll job as plain data: which picture files go
// where on the timeline, computed from the job, the lyric entries and the
// lyric shift apart from the control that receives them.
//
// Each lyric line is shown picture by picture, one capped step apart, and
// its last picture stays until the next entry begins or the job ends.
// Nothing is shown from the job's length on, nor from the video component's
// limit on: an entry stamped at or after it gives no pictures, and no picture
// ends after it; an entry whose start is no number gives none either. A line shows at most
// kMaxPicturesPerSecond pictures a second of its span (and one more): of a
// list asking for more, every so many, always its last.
#pragma once

#include <functional>
#include <vector>

#include "platform/afx/cstring.h"
#include "reelwright/export_job.h"
#include "reelwright/job_stop.h"
#include "reelwright/lyric_file.h"

struct LyricPicture {
  CString strPath;  // folder + "<n>LRC.png"
  int nPicture = 0;
  long x = 0;
  long y = 0;
  double dStart = 0.0;  // seconds on the timeline
  double dEnd = 0.0;
};

// The most frames a second any output has.
constexpr int kMaxPicturesPerSecond = 60;

// The row the pictures stand on: 258 for format code 0, 538 for 2, the
// new codes' own rows (JobFileOutput), 526 for any other code.
long LyricPictureRow(int nFormat);

// The lyric shift: m_dAlignEnd - m_dAlignStart when an alignment name is
// given outside cut mode, else 0.
double LyricShift(const ExportJob& job);

// The step between a line's pictures, capped to 0.08, 0.07, ... 0.04 when
// it exceeds one of them by more than 0.001.
float CapPictureStep(float fStep);

// Hands every picture of every entry to onPicture, in the order they are
// added to the timeline, one at a time (a line may have many). Lines the
// picture-end table does not cover give no pictures. A stop ends the walk
// before the next picture.
void ForEachLyricPicture(const ExportJob& job, const CLyricFile& lyrics, double dShift,
                         const std::function<void(const LyricPicture&)>& onPicture, JobStop* pStop = nullptr);
// The same, gathered.
std::vector<LyricPicture> PlanLyricPictures(const ExportJob& job, const CLyricFile& lyrics, double dShift);
