/*
 * Turns clips and effects timed in seconds into frame-exact plans, and holds the project they come
 * from. Times pass through FrameAt, and overlaps are settled by PaintSpans, so tracks and effects
 * follow the same rule that the later entry wins. PlanTrack's segments for the main and background
 * tracks are then input to PlanPictures, which calls PlanBlends itself and splits the result into
 * a base and an effect track. The planning functions share no state. They rely on half-open
 * [begin, end) ranges and on segments sorted by begin.
 */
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
    // Empty or reversed spans must go before the cutting below, which would otherwise split older
    // pieces around nothing.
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
    // The new span was appended last, so order has to be restored. Begins are distinct because the
    // pieces don't overlap, which makes the result unambiguous.
    std::sort(next.begin(), next.end(), [](const Span& a, const Span& b) { return a.nBegin < b.nBegin; });
    line = std::move(next);
  }
  return line;
}

}  // namespace

bool IsKnownEffect(int code) { return code >= kEffectCut && code <= kEffectWipeDown; }

int64_t FrameAt(double seconds, double fps) {
  // Written as negated comparisons so that NaN also ends up at frame 0.
  if (!(seconds > 0.0) || !(fps > 0.0)) return 0;
  const double frames = seconds * fps;
  // Far beyond any real project; keeps the conversion defined.
  if (frames > 1e12) return static_cast<int64_t>(1e12);
  return static_cast<int64_t>(std::llround(frames));
}

// Each visible piece refers to its clip by index, so clips and sourceLengths must be in the same
// order. A missing length counts as 0, meaning no end.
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
    // The source offset counts from the clip's own start, not the piece's, so a clip whose
    // beginning is covered resumes in step with the timeline.
    const int64_t clipBegin = FrameAt(clips[index].dStart, fps);
    const int64_t length = index < sourceLengths.size() ? sourceLengths[index] : 0;
    int64_t at = piece.nBegin;
    if (length <= 0) {
      plan.push_back(Segment{at, piece.nEnd, piece.nValue, at - clipBegin});
    } else {
      // A clip shorter than its span starts again from its first frame.
      int64_t in = (at - clipBegin) % length;
      // With a 30-frame clip starting at frame 100 and a piece [150,170), the offset is 50 % 30 =
      // 20. This gives [150,160) from source frame 20, then [160,170) from 0.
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
    // An effect starting at or after totalFrames gets an end no later than its begin, and
    // PaintSpans drops it.
    const int64_t end = std::min(totalFrames, FrameAt(e.dEnd, fps));
    spans.push_back(Span{begin, end, code});
  }
  std::vector<Blend> blends;
  auto add = [&blends](int64_t begin, int64_t end, int code) {
    if (end <= begin) return;
    // Only cuts merge. Two touching effects with the same code stay separate blends, each with its
    // own span.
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

namespace {

// The segment of a sorted plan covering frame f, or null.
const Segment* SegmentAt(const std::vector<Segment>& plan, int64_t f) {
  auto it = std::upper_bound(plan.begin(), plan.end(), f, [](int64_t v, const Segment& s) { return v < s.nBegin; });
  if (it == plan.begin()) return nullptr;
  --it;
  return (f < it->nEnd && it->nClip >= 0) ? &*it : nullptr;
}

// Appends, joining a segment that continues the previous one.
void AppendPicture(std::vector<PictureSegment>* track, const PictureSegment& s) {
  if (s.nEnd <= s.nBegin) return;
  if (!track->empty()) {
    PictureSegment& last = track->back();
    // A looping clip jumps back to source frame 0, so its repeats fail this test and remain
    // separate segments. Black has no source position and is exempt below.
    const bool continues = last.nSourceIn + (last.nEnd - last.nBegin) == s.nSourceIn;
    const bool joins = last.nEnd == s.nBegin && last.eSource == s.eSource && last.nClip == s.nClip &&
                       (s.eSource == PictureSource::kBlack || continues);
    if (joins) {
      last.nEnd = s.nEnd;
      return;
    }
  }
  track->push_back(s);
}

PictureSegment FromSegment(const Segment* seg, PictureSource source, int64_t begin, int64_t end) {
  if (seg == nullptr) return PictureSegment{begin, end, PictureSource::kBlack, -1, 0};
  // A piece may begin inside its segment, so the source frame moves on by the same distance: a
  // segment at 100 from source 20, cut at 105, starts from 25.
  return PictureSegment{begin, end, source, seg->nClip, seg->nSourceIn + (begin - seg->nBegin)};
}

}  // namespace

PicturePlan PlanPictures(const std::vector<Segment>& main, const std::vector<Segment>& background,
                         const std::vector<Effect>& effects, double fps, int64_t totalFrames) {
  PicturePlan plan;
  for (const Blend& b : PlanBlends(effects, fps, totalFrames)) {
    if (b.nEffect != kEffectCut) plan.aBlends.push_back(b);
  }
  // Every boundary of either track or of an effect starts a new piece.
  std::vector<int64_t> cuts = {0, totalFrames};
  for (const auto* track : {&main, &background}) {
    for (const Segment& s : *track) {
      cuts.push_back(s.nBegin);
      cuts.push_back(s.nEnd);
    }
  }
  for (const Blend& b : plan.aBlends) {
    cuts.push_back(b.nBegin);
    cuts.push_back(b.nEnd);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  // Pieces and blends both ascend, so this index only moves forward.
  size_t blend = 0;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const int64_t begin = cuts[i];
    const int64_t end = cuts[i + 1];
    // Tracks may run past totalFrames. As totalFrames is itself a cut, no piece straddles it and
    // whole pieces can be skipped.
    if (begin < 0 || end > totalFrames || end <= begin) continue;
    while (blend < plan.aBlends.size() && plan.aBlends[blend].nEnd <= begin) ++blend;
    const bool inEffect = blend < plan.aBlends.size() && plan.aBlends[blend].nBegin <= begin;
    // One lookup at the first frame is enough, since no segment changes inside a piece.
    const Segment* m = SegmentAt(main, begin);
    const Segment* g = SegmentAt(background, begin);
    // An effect over a gap in the main track has nothing to bring in, so it takes the other branch
    // and the base shows the background or black.
    if (inEffect && m != nullptr) {
      AppendPicture(&plan.aBase, FromSegment(g, PictureSource::kBackground, begin, end));
      AppendPicture(&plan.aEffects, FromSegment(m, PictureSource::kMain, begin, end));
    } else {
      AppendPicture(&plan.aBase, m != nullptr ? FromSegment(m, PictureSource::kMain, begin, end)
                                             : FromSegment(g, PictureSource::kBackground, begin, end));
      // The black filler keeps the effect track's timing aligned with the base.
      AppendPicture(&plan.aEffects, PictureSegment{begin, end, PictureSource::kBlack, -1, 0});
    }
  }
  return plan;
}

void VideoProject::Clear() {
  for (auto& track : m_aTracks) track.clear();
  m_aEffects.clear();
  m_aOverlays.clear();
  m_strIncomplete.clear();
}

void VideoProject::AddClip(TrackId track, Clip clip) { m_aTracks[static_cast<int>(track)].push_back(std::move(clip)); }

void VideoProject::AddEffect(Effect effect) { m_aEffects.push_back(effect); }

void VideoProject::AddOverlay(Overlay overlay) { m_aOverlays.push_back(std::move(overlay)); }

// The first reason is kept. An empty one is replaced by a fixed text because IsIncomplete tests
// whether the string is empty.
void VideoProject::MarkIncomplete(const std::string& reason) {
  if (m_strIncomplete.empty()) m_strIncomplete = reason.empty() ? "a media file was refused" : reason;
}

// Effects alone don't count as content, and they don't extend the length below either.
bool VideoProject::IsEmpty() const {
  for (const auto& track : m_aTracks) {
    if (!track.empty()) return false;
  }
  return m_aOverlays.empty();
}

double VideoProject::LengthSeconds() const {
  double length = 0.0;
  for (const auto& track : m_aTracks) {
    for (const Clip& c : track) length = std::max(length, c.dEnd);
  }
  for (const Overlay& o : m_aOverlays) length = std::max(length, o.dEnd);
  return length;
}

// Rounds each end with FrameAt just as PlanTrack does, so the total can't fall short of a track's
// last segment at the same fps.
int64_t VideoProject::LengthFrames(double fps) const {
  int64_t frames = 0;
  for (const auto& track : m_aTracks) {
    for (const Clip& c : track) frames = std::max(frames, FrameAt(c.dEnd, fps));
  }
  for (const Overlay& o : m_aOverlays) frames = std::max(frames, FrameAt(o.dEnd, fps));
  return frames;
}

}  // namespace videoedit
