// The karaoke plan of a song: which lyric text is on screen when, and where
// the highlight stands in each of Reelwright's lyric pictures.
//
// Reelwright shows the pictures of one lyric-file line one after another,
// a step apart, from the line's stamp until the next line's; the step is
// the line's time divided by its picture count, capped at 0.08 s, and the
// last picture stays until the next line. The host picks the count and
// draws each picture with the wipe where it stands while that picture is
// on screen, so the highlight follows the song:
//
//   - A cue is one lyric-file line: a stamp and the song lines shown from
//     it (lines sharing a stamp, such as a translation under the original,
//     are shown together), or nothing (a line that clears the screen).
//   - A line's wipe runs from its stamp to the next cue's, but at most 1 s
//     a character: after a long pause the line stays sung rather than
//     crawling through it. Word stamps set the pace between them.
//   - A cue gets one picture per 0.08 s of its wipe (at least one per
//     character), plus the last, wholly sung one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/lyric_song.h"
#include "host/manifest.h"

namespace host {

// The job file's seconds: three decimals, which Reelwright reads back.
std::string FormatSeconds(double dSeconds);

// The longest a character's wipe may take, in seconds.
constexpr double kMaxSecondsPerCharacter = 1.0;
// The step Reelwright keeps between a line's pictures when time allows.
constexpr double kPictureStep = 0.08;
// The most pictures a second of a line's span Reelwright shows.
constexpr int kShownPicturesPerSecond = 60;

// Times on Reelwright's timeline, as it reads them from the job the host
// writes (the same float arithmetic, so that the host knows each picture's
// span to the frame).
struct LyricTimeline {
  bool bCutMode = false;
  double dAlignStart = 0.0;
  double dAlignEnd = 0.0;
  double dShift = 0.0;      // the lyric shift outside cut mode
  float fLength = 0.0f;     // the job's length: the largest media end
  double dFrameSeconds = 0.04;

  static LyricTimeline ForManifest(const Manifest& manifest);
  // The entry time Reelwright reads from FormatStamp(nMs).
  static double EntryTime(int nMs);
  // Cut mode shows nothing of lines stamped before the alignment's end.
  bool IsShown(int nMs) const;
  // Where a stamp lands on the timeline.
  float Start(int nMs) const;
};

// The step Reelwright puts between nCount pictures shown from fStart to fEnd.
float ReelwrightPictureStep(float fStart, float fEnd, int nCount);

// How many wipe characters of a line are sung t seconds after its stamp.
class WipeCurve {
 public:
  WipeCurve() = default;
  // A line of nCharacters wipe characters with its word stamps, shown for
  // dSpan seconds.
  WipeCurve(int nCharacters, const std::vector<WordStamp>& words, double dSpan);
  double At(double t) const;
  // When the last character is sung.
  double End() const { return m_knots.back().first; }
  int Characters() const { return m_nCharacters; }

 private:
  int m_nCharacters = 0;
  std::vector<std::pair<double, double>> m_knots{{0.0, 0.0}};  // (time, characters sung)
};

struct LyricCue {
  int nMs = 0;                 // its stamp, offset applied
  std::vector<size_t> lines;   // the song's lines shown, in file order
};

// The cues of a song in time order: one per distinct stamp.
std::vector<LyricCue> BuildLyricCues(const LyricSong& song);

// The pictures of a cue shown from fStart to fEnd whose wipe ends dWipeEnd
// seconds after fStart: their count, and for each but the last the time
// (seconds after fStart) whose wipe it shows, the middle of the frames it
// covers. The last picture shows the cue wholly sung.
struct PicturePlan {
  int nCount = 1;
  std::vector<double> sampleTimes;  // nCount - 1 of them
};
PicturePlan PlanCuePictures(float fStart, float fEnd, double dWipeEnd, int nMinPictures, double dFrameSeconds);

}  // namespace host
