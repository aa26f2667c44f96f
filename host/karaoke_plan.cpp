#include "host/karaoke_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/output_geometry.h"

namespace host {

namespace {

// A cue never gets more pictures than this (over five minutes of wipe).
constexpr int kMaxPicturesPerCue = 4000;

// The job file's seconds read back as Reelwright reads them.
double AsWritten(double d) { return std::strtod(FormatSeconds(d).c_str(), nullptr); }

}  // namespace

std::string FormatSeconds(double dSeconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", dSeconds);
  return buffer;
}

LyricTimeline LyricTimeline::ForManifest(const Manifest& m) {
  LyricTimeline t;
  const OutputGeometry g = GeometryFor(m);
  t.dFrameSeconds = static_cast<double>(g.nFpsDen) / g.nFpsNum;
  if (m.lyrics) {
    t.bCutMode = m.lyrics->bCutMode;
    if (m.lyrics->align) {
      t.dAlignStart = AsWritten(m.lyrics->align->dStart);
      t.dAlignEnd = AsWritten(m.lyrics->align->dEnd);
      if (!m.lyrics->align->strName.empty() && !t.bCutMode) t.dShift = t.dAlignEnd - t.dAlignStart;
    }
  }
  for (const std::vector<MediaSpan>* spans : {&m.clips, &m.backgroundClips, &m.audio, &m.backgroundAudio}) {
    for (const MediaSpan& s : *spans) {
      const double dEnd = AsWritten(s.dEnd);
      if (dEnd > t.fLength) t.fLength = static_cast<float>(dEnd);
    }
  }
  return t;
}

double LyricTimeline::EntryTime(int nMs) { return static_cast<double>(nMs / 1000) + (nMs % 1000) * 0.001; }

bool LyricTimeline::IsShown(int nMs) const { return !bCutMode || EntryTime(nMs) >= dAlignEnd; }

float LyricTimeline::Start(int nMs) const {
  const double t = EntryTime(nMs);
  return static_cast<float>(bCutMode ? t - dAlignStart : t + dShift);
}

float ReelwrightPictureStep(float fStart, float fEnd, int nCount) {
  const float fStep = (fEnd - fStart) / static_cast<float>(nCount);
  for (double dCap : {0.08, 0.07, 0.06, 0.05, 0.04}) {
    if (fStep - dCap > 0.001) return static_cast<float>(dCap);
  }
  return fStep;
}

WipeCurve::WipeCurve(int nCharacters, const std::vector<WordStamp>& words, double dSpan)
    : m_nCharacters(std::max(0, nCharacters)) {
  const double dLast = std::max(0.0, dSpan);
  const double n = m_nCharacters;
  // Word stamps in the order they stand, neither time nor position going
  // back, none after the cue.
  for (const WordStamp& w : words) {
    const double t = std::clamp(w.nDelayMs / 1000.0, m_knots.back().first, dLast);
    const double p = std::clamp(static_cast<double>(w.nPosition), m_knots.back().second, n);
    m_knots.emplace_back(t, p);
  }
  const auto [t, p] = m_knots.back();
  if (p < n) m_knots.emplace_back(std::min(dLast, t + (n - p) * kMaxSecondsPerCharacter), n);
}

double WipeCurve::At(double t) const {
  if (t <= 0.0) return m_knots.front().second;
  for (size_t i = 1; i < m_knots.size(); ++i) {
    const auto [t1, p1] = m_knots[i];
    if (t >= t1) continue;
    const auto [t0, p0] = m_knots[i - 1];
    return p0 + (p1 - p0) * (t - t0) / (t1 - t0);
  }
  return m_nCharacters;
}

std::vector<LyricCue> BuildLyricCues(const LyricSong& song) {
  struct Stamp {
    int nMs;
    size_t nLine;
  };
  std::vector<Stamp> stamps;
  for (size_t i = 0; i < song.lines.size(); ++i) {
    for (int nMs : song.lines[i].stampsMs) stamps.push_back({nMs, i});
  }
  std::stable_sort(stamps.begin(), stamps.end(), [](const Stamp& a, const Stamp& b) { return a.nMs < b.nMs; });
  std::vector<LyricCue> cues;
  for (const Stamp& s : stamps) {
    if (cues.empty() || cues.back().nMs != s.nMs) cues.push_back({s.nMs, {}});
    std::vector<size_t>& lines = cues.back().lines;
    // A line without text only clears; one stamped twice at once shows once.
    if (song.lines[s.nLine].text.empty() || std::find(lines.begin(), lines.end(), s.nLine) != lines.end()) continue;
    lines.push_back(s.nLine);
  }
  return cues;
}

PicturePlan PlanCuePictures(float fStart, float fEnd, double dWipeEnd, int nMinPictures, double dFrameSeconds) {
  const auto IsFullStep = [&](int n) { return ReelwrightPictureStep(fStart, fEnd, n) == static_cast<float>(kPictureStep); };
  // Reelwright shows at most so many pictures a second of a line (and one
  // more): a short line of many characters gets no more than that.
  const double dSpan = std::max(0.0, static_cast<double>(fEnd) - fStart);
  const int nShowable = static_cast<int>(std::min<double>(std::ceil(std::min(dSpan, 86400.0) * kShownPicturesPerSecond) + 1, kMaxPicturesPerCue));
  const int nMin = std::clamp(nMinPictures, 1, nShowable);
  PicturePlan plan;
  plan.nCount = nMin;
  if (fEnd > fStart && IsFullStep(1)) {
    // The most pictures that keep the full step: the wipe cannot end later
    // than the last of them starts.
    int nFull = std::clamp(static_cast<int>((fEnd - fStart) / 0.081), 1, kMaxPicturesPerCue);
    while (nFull > 1 && !IsFullStep(nFull)) --nFull;
    while (nFull < kMaxPicturesPerCue && IsFullStep(nFull + 1)) ++nFull;
    // Enough for the last picture to start once the wipe has ended.
    const double dNeeded = std::ceil(std::max(0.0, dWipeEnd) / kPictureStep - 1e-6) + 1;
    const int nNeeded = static_cast<int>(std::min<double>(dNeeded, kMaxPicturesPerCue));
    plan.nCount = std::max(nMin, std::min(nNeeded, nFull));
  }
  const float fStep = ReelwrightPictureStep(fStart, fEnd, plan.nCount);
  for (int j = 0; j + 1 < plan.nCount; ++j) {
    // Reelwright's own arithmetic for the picture's span.
    const double t0 = fStart + static_cast<float>(j) * fStep;
    const double t1 = fStart + static_cast<float>(j + 1) * fStep;
    const double dMiddle = std::max(t0, (t0 + t1 - dFrameSeconds) / 2);
    plan.sampleTimes.push_back(dMiddle - fStart);
  }
  return plan;
}

}  // namespace host
