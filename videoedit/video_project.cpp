#include "videoedit/video_project.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace videoedit {

namespace {

struct Span {
  int64_t nBegin;
  int64_t nEnd;
  int nValue;
};

// Lays spans on a line one after another, a later span covering what it
// overlaps of the earlier ones. Returns the visible pieces, sorted.
std::vector<Span> PaintSpans(const std::vector<Span>& spans) {
  std::vector<Span> line;
  for (const Span& s : spans) {
    if (s.nEnd <= s.nBegin) continue;
    std::vector<Span> next;
    next.reserve(line.size() + 2);
    for (const Span& old : line) {
      if (old.nEnd <= s.nBegin || old.nBegin >= s.nEnd) {
        next.push_back(old);
        continue;
      }
      if (old.nBegin < s.nBegin) next.push_back(Span{old.nBegin, s.nBegin, old.nValue});
      if (old.nEnd > s.nEnd) next.push_back(Span{s.nEnd, old.nEnd, old.nValue});
    }
    next.push_back(s);
    std::sort(next.begin(), next.end(), [](const Span& a, const Span& b) { return a.nBegin < b.nBegin; });
    line = std::move(next);
  }
  return line;
}

}  // namespace

bool IsKnownEffect(int code) { return code >= kEffectCut && code <= kEffectWipeDown; }

int64_t FrameAt(double seconds, double fps) {
  if (!(seconds > 0.0) || !(fps > 0.0)) return 0;
  const double frames = seconds * fps;
  // Far beyond any real project; keeps the conversion defined.
  if (frames > 1e12) return static_cast<int64_t>(1e12);
  return static_cast<int64_t>(std::llround(frames));
}

std::vector<Segment> PlanTrack(const std::vector<Clip>& clips, const std::vector<int64_t>& sourceLengths,
                               double fps) {
  std::vector<Span> spans;
  spans.reserve(clips.size());
  for (size_t i = 0; i < clips.size(); ++i) {
    spans.push_back(Span{FrameAt(clips[i].dStart, fps), FrameAt(clips[i].dEnd, fps), static_cast<int>(i)});
  }
  std::vector<Segment> plan;
  int64_t pos = 0;
  for (const Span& piece : PaintSpans(spans)) {
    if (piece.nBegin > pos) plan.push_back(Segment{pos, piece.nBegin, -1, 0});
    const size_t index = static_cast<size_t>(piece.nValue);
    const int64_t clipBegin = FrameAt(clips[index].dStart, fps);
    const int64_t length = index < sourceLengths.size() ? sourceLengths[index] : 0;
    int64_t at = piece.nBegin;
    if (length <= 0) {
      plan.push_back(Segment{at, piece.nEnd, piece.nValue, at - clipBegin});
    } else {
      // A clip shorter than its span starts again from its first frame.
      int64_t in = (at - clipBegin) % length;
      while (at < piece.nEnd) {
        const int64_t take = std::min(piece.nEnd - at, length - in);
        plan.push_back(Segment{at, at + take, piece.nValue, in});
        at += take;
        in = 0;
      }
    }
    pos = piece.nEnd;
  }
  return plan;
}

std::vector<Blend> PlanBlends(const std::vector<Effect>& effects, double fps, int64_t totalFrames) {
  std::vector<Span> spans;
  for (const Effect& e : effects) {
    const int code = IsKnownEffect(e.nCode) ? e.nCode : kEffectCut;
    const int64_t begin = std::max<int64_t>(0, FrameAt(e.dStart, fps));
    const int64_t end = std::min(totalFrames, FrameAt(e.dEnd, fps));
    spans.push_back(Span{begin, end, code});
  }
  std::vector<Blend> blends;
  auto add = [&blends](int64_t begin, int64_t end, int code) {
    if (end <= begin) return;
    if (!blends.empty() && code == kEffectCut && blends.back().nEffect == kEffectCut && blends.back().nEnd == begin) {
      blends.back().nEnd = end;
      return;
    }
    blends.push_back(Blend{begin, end, code});
  };
  int64_t pos = 0;
  for (const Span& piece : PaintSpans(spans)) {
    add(pos, piece.nBegin, kEffectCut);
    add(piece.nBegin, piece.nEnd, piece.nValue);
    pos = piece.nEnd;
  }
  add(pos, totalFrames, kEffectCut);
  return blends;
}

std::vector<OverlayPlacement> PlanOverlays(const std::vector<Overlay>& overlays, double fps, int* trackCount) {
  std::vector<OverlayPlacement> placements;
  for (size_t i = 0; i < overlays.size(); ++i) {
    const int64_t begin = FrameAt(overlays[i].dStart, fps);
    const int64_t end = FrameAt(overlays[i].dEnd, fps);
    if (end > begin) placements.push_back(OverlayPlacement{static_cast<int>(i), 0, begin, end});
  }
  // First fit in order of start: an overlay goes onto the first track that
  // is free from its first frame on.
  std::vector<size_t> byStart(placements.size());
  for (size_t i = 0; i < byStart.size(); ++i) byStart[i] = i;
  std::stable_sort(byStart.begin(), byStart.end(),
                   [&placements](size_t a, size_t b) { return placements[a].nBegin < placements[b].nBegin; });
  std::vector<int64_t> trackEnds;
  for (size_t index : byStart) {
    OverlayPlacement& p = placements[index];
    size_t track = 0;
    while (track < trackEnds.size() && trackEnds[track] > p.nBegin) ++track;
    if (track == trackEnds.size()) trackEnds.push_back(0);
    trackEnds[track] = p.nEnd;
    p.nTrack = static_cast<int>(track);
  }
  if (trackCount != nullptr) *trackCount = static_cast<int>(trackEnds.size());
  return placements;
}

void VideoProject::Clear() {
  for (auto& track : m_tracks) track.clear();
  m_effects.clear();
  m_overlays.clear();
  m_strIncomplete.clear();
}

void VideoProject::AddClip(TrackId track, Clip clip) { m_tracks[static_cast<int>(track)].push_back(std::move(clip)); }

void VideoProject::AddEffect(Effect effect) { m_effects.push_back(effect); }

void VideoProject::AddOverlay(Overlay overlay) { m_overlays.push_back(std::move(overlay)); }

void VideoProject::MarkIncomplete(const std::string& reason) {
  if (m_strIncomplete.empty()) m_strIncomplete = reason.empty() ? "a media file was refused" : reason;
}

bool VideoProject::IsEmpty() const {
  for (const auto& track : m_tracks) {
    if (!track.empty()) return false;
  }
  return m_overlays.empty();
}

double VideoProject::LengthSeconds() const {
  double length = 0.0;
  for (const auto& track : m_tracks) {
    for (const Clip& c : track) length = std::max(length, c.dEnd);
  }
  for (const Overlay& o : m_overlays) length = std::max(length, o.dEnd);
  return length;
}

int64_t VideoProject::LengthFrames(double fps) const {
  int64_t frames = 0;
  for (const auto& track : m_tracks) {
    for (const Clip& c : track) frames = std::max(frames, FrameAt(c.dEnd, fps));
  }
  for (const Overlay& o : m_overlays) frames = std::max(frames, FrameAt(o.dEnd, fps));
  return frames;
}

}  // namespace videoedit
