// The edit project: what the program has added (clips on four tracks,
// effects, overlay pictures) in seconds, and the frame plan the renderer
// follows. Pure data and arithmetic; nothing here touches MLT or files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace videoedit {

enum class TrackId { kMain = 0, kBackground = 1, kAudio = 2, kBgAudio = 3 };
constexpr int kTrackCount = 4;

// What probing found out about a media file.
enum class MediaKind { kVideo, kStill, kAudio };

// How a picture clip meets a frame of another shape (as shown, pixel shapes
// included).
enum class ClipFit {
  kStretch,      // fills the frame, shape lost
  kContain,      // whole, centred, black bars
  kContainBlur,  // whole, centred, over a blurred, darkened copy of itself
  kCover,        // fills the frame, centred, the overhang cut off
};

struct Clip {
  std::string strPath;  // file-system path (UTF-8)
  MediaKind eKind = MediaKind::kVideo;
  double dStart = 0.0;  // timeline seconds; dEnd > dStart
  double dEnd = 0.0;
  int nFlag = 0;        // kept as given; it selects nothing
  ClipFit eFit = ClipFit::kStretch;  // picture clips only
};

// Effect codes: how the main track replaces the background track over an
// effect's span. Unknown codes behave as kCut.
enum EffectCode : int {
  kEffectCut = 0,
  kEffectDissolve = 1,
  kEffectWipeLeft = 2,   // the main picture enters from the left edge
  kEffectWipeRight = 3,  // ... from the right edge
  kEffectWipeUp = 4,     // ... from the top edge
  kEffectWipeDown = 5,   // ... from the bottom edge
};
bool IsKnownEffect(int code);

struct Effect {
  int nCode = kEffectCut;
  double dStart = 0.0;
  double dEnd = 0.0;
};

struct Overlay {
  std::string strPath;  // a PNG, drawn unscaled with its alpha
  int nX = 0;           // top-left corner in output-frame pixels
  int nY = 0;
  int nWidth = 0;       // the picture's own size
  int nHeight = 0;
  double dStart = 0.0;
  double dEnd = 0.0;
};

// Timeline position of a time in seconds at a frame rate: the nearest frame
// boundary (so 0.08 s at 25 fps is frame 2, not 1.9999).
int64_t FrameAt(double seconds, double fps);

// One entry of a track's playlist: timeline frames [nBegin, nEnd) show the
// clip nClip from its frame nSourceIn on. nClip -1 is a gap.
struct Segment {
  int64_t nBegin = 0;
  int64_t nEnd = 0;
  int nClip = -1;
  int64_t nSourceIn = 0;
};

// A track's plan: the clips' frame spans where a clip added later covers
// the earlier ones it overlaps; gaps between them; nothing after the last
// clip. sourceLengths[i] is clip i's length in frames, 0 for a clip without
// an end (a still picture); a shorter clip starts again from its first
// frame until its span is filled. Every segment plays at most the rest of
// its clip (nSourceIn + length <= clip length).
std::vector<Segment> PlanTrack(const std::vector<Clip>& clips, const std::vector<int64_t>& sourceLengths,
                               double fps);

// How the main track is laid over the background in [nBegin, nEnd).
struct Blend {
  int64_t nBegin = 0;
  int64_t nEnd = 0;
  int nEffect = kEffectCut;
};

// Cut spans and effect spans covering [0, totalFrames) without overlap;
// an effect added later wins where effects overlap; adjacent cuts merge.
std::vector<Blend> PlanBlends(const std::vector<Effect>& effects, double fps, int64_t totalFrames);

// What the picture track shows in [nBegin, nEnd): black, or a clip of the
// main or background track from its frame nSourceIn on.
enum class PictureSource { kBlack, kMain, kBackground };
struct PictureSegment {
  int64_t nBegin = 0;
  int64_t nEnd = 0;
  PictureSource eSource = PictureSource::kBlack;
  int nClip = -1;
  int64_t nSourceIn = 0;
};

// The pictures of a project as two tracks. The base track shows the main
// track where it has a clip and the background elsewhere (the main track's
// clips fill the frame, so nothing of the background would show through),
// black where neither has one. Over an effect's span the main track's clip
// moves to the effect track, and the base track shows what the effect
// starts from (background or black); the effect blends the two.
// Consecutive frames of one clip form one segment.
struct PicturePlan {
  std::vector<PictureSegment> aBase;     // covers [0, total) without gaps
  std::vector<PictureSegment> aEffects;  // kBlack entries are gaps here
  std::vector<Blend> aBlends;            // the effect spans (no cuts)
};
PicturePlan PlanPictures(const std::vector<Segment>& main, const std::vector<Segment>& background,
                         const std::vector<Effect>& effects, double fps, int64_t totalFrames);

class VideoProject {
 public:
  void Clear();

  void AddClip(TrackId track, Clip clip);
  void AddEffect(Effect effect);
  void AddOverlay(Overlay overlay);
  // Remembers that something the program asked for could not be added (a
  // missing or undecodable file): exporting such a project would leave it
  // out silently, so the export refuses it.
  void MarkIncomplete(const std::string& reason);

  const std::vector<Clip>& Clips(TrackId track) const { return m_aTracks[static_cast<int>(track)]; }
  const std::vector<Effect>& Effects() const { return m_aEffects; }
  const std::vector<Overlay>& Overlays() const { return m_aOverlays; }
  bool IsIncomplete() const { return !m_strIncomplete.empty(); }
  const std::string& IncompleteReason() const { return m_strIncomplete; }
  bool IsEmpty() const;

  // The project's length: the latest end of any clip or overlay.
  double LengthSeconds() const;
  int64_t LengthFrames(double fps) const;

 private:
  std::vector<Clip> m_aTracks[kTrackCount];
  std::vector<Effect> m_aEffects;
  std::vector<Overlay> m_aOverlays;
  std::string m_strIncomplete;
};

}  // namespace videoedit
