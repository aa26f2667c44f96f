// Any bytes as a user's lyric file, taken the way an export with lyrics takes
// it: the encoding found, the lines and word stamps read with the offset
// applied, the cues built and each shown cue's pictures planned on a
// timeline. The last bytes choose the timeline (format, timing, alignment,
// length), so that a plain LRC file is a seed as it is.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/karaoke_plan.h"
#include "host/lyric_song.h"
#include "host/manifest.h"
#include "host/text_encoding.h"
#include "reelwright/lyric_file.h"

namespace {

void Check(bool bHolds) {
  if (!bHolds) std::abort();
}

// Whole milliseconds of the video component's range, as seconds.
double Seconds(FuzzedDataProvider& in) { return in.ConsumeIntegralInRange<int>(0, 36000000) / 1000.0; }

host::Manifest ChooseManifest(FuzzedDataProvider& in) {
  host::Manifest m;
  m.format = static_cast<host::OutputFormat>(in.ConsumeIntegralInRange<int>(0, 6));
  m.mp4Size = static_cast<host::Mp4Size>(in.ConsumeIntegralInRange<int>(0, 2));
  m.nFps = in.ConsumeBool() ? 30 : 25;
  host::MediaSpan clip;
  clip.strPath = "/a.png";
  clip.dEnd = std::max(0.001, Seconds(in));
  m.clips.push_back(clip);
  host::LyricSettings lyrics;
  lyrics.strFile = "/song.lrc";
  lyrics.bCutMode = in.ConsumeBool();
  if (lyrics.bCutMode || in.ConsumeBool()) lyrics.align = host::LyricAlignment{"intro", Seconds(in), Seconds(in)};
  m.lyrics = lyrics;
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const host::Manifest manifest = ChooseManifest(in);
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  std::string utf8;
  host::TextEncoding encoding{};
  size_t nBad = 0;
  if (!host::DecodeUserText(bytes, utf8, encoding, &nBad)) {
    Check(nBad < bytes.size());
    return 0;
  }
  Check(host::IsUtf8(utf8));
  if (encoding == host::TextEncoding::kUtf8) Check(utf8 == bytes);
  if (encoding == host::TextEncoding::kUtf8WithBom) Check(bytes.size() >= 3 && utf8 == bytes.substr(3));

  const host::LyricSong song = host::ParseUserLyrics(utf8);
  size_t nLines = static_cast<size_t>(std::count(utf8.begin(), utf8.end(), '\n'));
  // A last line without a line end counts unless it is empty (or a lone CR).
  const std::string last = utf8.substr(utf8.rfind('\n') == std::string::npos ? 0 : utf8.rfind('\n') + 1);
  if (!last.empty() && last != "\r") ++nLines;
  Check(song.lines.size() == nLines);
  Check(song.nOffsetMs >= -86400000 && song.nOffsetMs <= 86400000);
  for (const host::LyricLine& line : song.lines) {
    Check(host::IsUtf8(line.text));
    if (line.kind != host::LyricLine::Kind::kTimed) {
      Check(line.stampsMs.empty() && line.words.empty());
      continue;
    }
    Check(!line.stampsMs.empty());
    Check(line.text.find_first_of("[]\n") == std::string::npos);
    for (int nMs : line.stampsMs) {
      Check(nMs >= 0 && nMs <= 2 * 86400000);
      // The stamp Reelwright reads back is the one the host plans with.
      const std::string stamp = host::FormatStamp(nMs);
      const CString inner(stamp.substr(1, stamp.size() - 2).c_str());
      Check(CLyricFile::ParseTime(inner) == host::LyricTimeline::EntryTime(nMs));
      int nBack = -1;
      if (nMs <= 86400000) Check(host::ParseStamp(stamp.substr(1, stamp.size() - 2), nBack) && nBack == nMs);
    }
    const int nWipe = host::CountWipeCharacters(line.text);
    int nPosition = 0;
    for (const host::WordStamp& w : line.words) {
      Check(w.nDelayMs >= 0 && w.nPosition >= nPosition && w.nPosition <= nWipe);
      nPosition = w.nPosition;
    }
  }

  const std::vector<host::LyricCue> cues = host::BuildLyricCues(song);
  size_t nStamps = 0;
  for (const host::LyricLine& line : song.lines) nStamps += line.stampsMs.size();
  Check(cues.size() <= nStamps);
  for (size_t k = 0; k < cues.size(); ++k) {
    Check(k == 0 || cues[k - 1].nMs < cues[k].nMs);
    for (size_t i = 0; i < cues[k].lines.size(); ++i) {
      const size_t nLine = cues[k].lines[i];
      Check(nLine < song.lines.size() && !song.lines[nLine].text.empty());
      Check(i == 0 || cues[k].lines[i - 1] < nLine);
    }
  }

  // The pictures of each cue shown before the end of the video, as the job
  // folder plans them.
  const host::LyricTimeline timeline = host::LyricTimeline::ForManifest(manifest);
  for (size_t k = 0; k < cues.size(); ++k) {
    const host::LyricCue& cue = cues[k];
    if (timeline.Start(cue.nMs) >= timeline.fLength) break;
    if (cue.lines.empty() || !timeline.IsShown(cue.nMs)) continue;
    const float fStart = timeline.Start(cue.nMs);
    const float fEnd = k + 1 < cues.size() ? timeline.Start(cues[k + 1].nMs) : timeline.fLength;
    const double dSpan = static_cast<double>(fEnd) - fStart;
    std::vector<host::WipeCurve> curves;
    double dWipeEnd = 0.0;
    int nCharacters = 1;
    for (size_t nLine : cue.lines) {
      const host::LyricLine& line = song.lines[nLine];
      curves.emplace_back(host::CountWipeCharacters(line.text), line.words, dSpan);
      Check(curves.back().End() >= 0.0 && curves.back().End() <= std::max(0.0, dSpan));
      dWipeEnd = std::max(dWipeEnd, curves.back().End());
      nCharacters = std::max(nCharacters, curves.back().Characters());
    }
    const host::PicturePlan plan =
        host::PlanCuePictures(fStart, fEnd, dWipeEnd, nCharacters, timeline.dFrameSeconds);
    Check(plan.nCount >= 1 && plan.nCount <= 4000);
    // No more than Reelwright shows in the span, or it would skip some.
    Check(plan.nCount <= std::ceil(std::min(std::max(0.0, dSpan), 86400.0) * host::kShownPicturesPerSecond) + 1);
    Check(plan.sampleTimes.size() == static_cast<size_t>(plan.nCount) - 1);
    double dLast = 0.0;
    std::vector<double> sung(curves.size(), 0.0);
    for (double t : plan.sampleTimes) {
      Check(std::isfinite(t) && t >= dLast);
      dLast = t;
      for (size_t c = 0; c < curves.size(); ++c) {
        const double d = curves[c].At(t);
        // The wipe only moves forward, within the line.
        Check(std::isfinite(d) && d >= sung[c] && d <= curves[c].Characters());
        sung[c] = d;
      }
    }
    for (const host::WipeCurve& curve : curves) {
      if (curve.End() > 0.0) Check(curve.At(curve.End()) == curve.Characters());
    }
  }
  return 0;
}
