/*
 * Assembles one MLT tractor from a project in a fixed order. Build fills the profile first,
 * because the frame rate taken from it turns times into frames; BuildGraph then fixes the total
 * length, makes a black producer for gaps, lays the picture tracks, adds the sound tracks and
 * attaches the overlay filter last. Clips are opened before planning, since the planners need
 * their lengths, and planned segments point back to their producers by clip index. New producers
 * and playlists go into members as soon as they exist, so a step that fails just returns and the
 * destructor cleans up.
 */
#include "videoedit/mlt_timeline.h"

#include <algorithm>
#include <climits>
#include <string>

#include "videoedit/mlt_runtime.h"
#include "videoedit/sound_clip_producer.h"
#include "videoedit/video_clip_producer.h"

namespace videoedit {

namespace {

// The destination of the transitions planted here; the other tracks are numbered from 1 up.
constexpr int kPictureTrack = 0;

// MLT's "hide" on a track: 1 hides its pictures, 2 its sound.
constexpr int kHidePictures = 1;
constexpr int kHideSound = 2;

// Producers report lengths near INT_MAX for files without an end (single
// pictures read by FFmpeg); those behave as stills.
bool HasNoEnd(int64_t length) { return length <= 0 || length >= INT_MAX / 2; }

}  // namespace

// Also runs after a failed BuildGraph, so members that may still be null are checked first.
MltTimeline::~MltTimeline() {
  // The tractor holds references to the playlists, transitions and the
  // overlay filter, the playlists to the clips' cuts; closing in this order
  // frees everything. The overlay layer goes after its filter.
  if (m_pTractor != nullptr) mlt_tractor_close(m_pTractor);
  if (m_pOverlayFilter != nullptr) mlt_filter_close(m_pOverlayFilter);
  for (mlt_playlist p : m_aPlaylists) mlt_playlist_close(p);
  // m_pBlack is in this list as well; closing it separately would release it twice.
  for (mlt_producer p : m_aProducers) mlt_producer_close(p);
  m_pOverlays.reset();
  // Goes last because the services were made with a bare pointer to this profile.
  if (m_pProfile != nullptr) mlt_profile_close(m_pProfile);
}

// The unique_ptr holds the half-built timeline, so returning null closes whatever was made so far.
std::unique_ptr<MltTimeline> MltTimeline::Build(const VideoProject& project, const TimelineSettings& settings,
                                                std::string* error) {
  std::unique_ptr<MltTimeline> timeline(new MltTimeline());
  timeline->m_pProfile = mlt_profile_init(nullptr);
  if (timeline->m_pProfile == nullptr) {
    if (error != nullptr) *error = "cannot make an MLT profile";
    return nullptr;
  }
  mlt_profile p = timeline->m_pProfile;
  p->width = settings.nWidth;
  p->height = settings.nHeight;
  p->frame_rate_num = settings.nFpsNum;
  p->frame_rate_den = settings.nFpsDen;
  p->progressive = 1;
  p->sample_aspect_num = settings.nSarNum;
  p->sample_aspect_den = settings.nSarDen;
  // Frame shape times pixel shape, left unreduced: 352 x 288 with 1:1 pixels gives 352:288, the
  // same as 11:9.
  p->display_aspect_num = settings.nWidth * settings.nSarNum;
  p->display_aspect_den = settings.nHeight * settings.nSarDen;
  p->colorspace = 601;
  p->is_explicit = 1;
  if (!timeline->BuildGraph(project, settings.nOutputWidth, settings.nOutputHeight, error)) return nullptr;
  return timeline;
}

mlt_service MltTimeline::Service() const { return MLT_TRACTOR_SERVICE(m_pTractor); }

double MltTimeline::Fps() const { return mlt_profile_fps(m_pProfile); }

// The returned playlist is borrowed: m_aPlaylists owns it until the destructor. A hide of 0 leaves
// the track's pictures and sound both in use.
mlt_playlist MltTimeline::NewPlaylist(int hide) {
  mlt_playlist playlist = mlt_playlist_new(m_pProfile);
  if (playlist == nullptr) return nullptr;
  m_aPlaylists.push_back(playlist);
  if (hide != 0) mlt_properties_set_int(MLT_PLAYLIST_PROPERTIES(playlist), "hide", hide);
  return playlist;
}

mlt_producer MltTimeline::OpenClip(const Clip& clip, bool sound, std::string* error) {
  // Everything through the component's own decoders, which convert
  // straight into what is asked for; no normalising filters are needed.
  mlt_producer producer = sound ? NewSoundClipProducer(m_pProfile, clip.strPath, error)
                                : NewVideoClipProducer(m_pProfile, clip.strPath, error, clip.eFit);
  if (producer != nullptr) m_aProducers.push_back(producer);
  return producer;
}

// Fills producers and lengths in step with clips, so that a segment's nClip indexes all three.
// After a failure the clips already opened stay in m_aProducers and are closed with the timeline.
bool MltTimeline::OpenClips(const std::vector<Clip>& clips, bool sound, std::vector<mlt_producer>* producers,
                            std::vector<int64_t>* lengths, std::string* error) {
  for (const Clip& clip : clips) {
    mlt_producer producer = OpenClip(clip, sound, error);
    if (producer == nullptr) return false;
    const int64_t length = (!sound && clip.eKind == MediaKind::kStill) ? 0 : mlt_producer_get_length(producer);
    producers->push_back(producer);
    // 0 marks a clip without an end, for the planners and for the callers' SetNeededLength check;
    // a length of 250 passes through, one of INT_MAX becomes 0.
    lengths->push_back(HasNoEnd(length) ? 0 : length);
  }
  return true;
}

// Only lengthens a producer that has an end, so calls for several segments of one clip may come in
// any order: needs of 300 and then 100 frames leave 300.
void MltTimeline::SetNeededLength(mlt_producer producer, int64_t frames) {
  // A still (or a producer without an end) must reach the furthest frame it
  // shows; MLT's default would end it after 15000.
  const int64_t current = mlt_producer_get_length(producer);
  if (!HasNoEnd(current) && current >= frames) return;
  mlt_properties_set_int(MLT_PRODUCER_PROPERTIES(producer), "length", static_cast<int>(frames));
  // MLT's out point is the last frame shown, not one past it.
  mlt_producer_set_in_and_out(producer, 0, static_cast<mlt_position>(frames - 1));
}

// Lays the base track, and a second one only when the plan has blends. nextTrack moves on only in
// that case, so the caller can number the sound tracks from it without a hole.
bool MltTimeline::AddPictureTracks(const VideoProject& project, int* nextTrack, std::string* error) {
  std::vector<mlt_producer> mainProducers;
  std::vector<mlt_producer> bgProducers;
  std::vector<int64_t> mainLengths;
  std::vector<int64_t> bgLengths;
  if (!OpenClips(project.Clips(TrackId::kMain), false, &mainProducers, &mainLengths, error) ||
      !OpenClips(project.Clips(TrackId::kBackground), false, &bgProducers, &bgLengths, error)) {
    return false;
  }
  const double fps = Fps();
  const PicturePlan plan =
      PlanPictures(PlanTrack(project.Clips(TrackId::kMain), mainLengths, fps),
                   PlanTrack(project.Clips(TrackId::kBackground), bgLengths, fps), project.Effects(), fps, m_nFrames);

  // Black segments fall through to the shared producer without reading nClip, which indexes a clip
  // only for the other two sources.
  auto producerOf = [&](const PictureSegment& s) -> mlt_producer {
    if (s.eSource == PictureSource::kMain) return mainProducers[static_cast<size_t>(s.nClip)];
    if (s.eSource == PictureSource::kBackground) return bgProducers[static_cast<size_t>(s.nClip)];
    return m_pBlack;
  };
  // Stills are as long as the furthest frame they show.
  for (const auto* track : {&plan.aBase, &plan.aEffects}) {
    for (const PictureSegment& s : *track) {
      if (s.eSource == PictureSource::kBlack) continue;
      const std::vector<int64_t>& lengths = s.eSource == PictureSource::kMain ? mainLengths : bgLengths;
      // A segment over frames 100 to 225 starting at source frame 0 needs 125 frames. This has to
      // happen before the playlists are filled, because MLT clamps a cut to its producer's length
      // when the cut is made.
      if (lengths[static_cast<size_t>(s.nClip)] == 0) SetNeededLength(producerOf(s), s.nSourceIn + (s.nEnd - s.nBegin));
    }
  }
  // Black goes into the base track as real frames. The effect track gets blanks instead, so that
  // there is nothing on it outside the effects.
  auto fill = [&](mlt_playlist playlist, const std::vector<PictureSegment>& segments, bool gapsBlack) {
    for (const PictureSegment& s : segments) {
      const mlt_position frames = static_cast<mlt_position>(s.nEnd - s.nBegin);
      if (s.eSource == PictureSource::kBlack && !gapsBlack) {
        // The argument is the blank's last frame counted from 0, hence one less than its length.
        mlt_playlist_blank(playlist, frames - 1);
      } else {
        const mlt_position in = static_cast<mlt_position>(s.eSource == PictureSource::kBlack ? 0 : s.nSourceIn);
        // Both ends are inclusive: 50 frames from source frame 30 run from 30 to 79.
        mlt_playlist_append_io(playlist, producerOf(s), in, in + frames - 1);
      }
    }
  };
  // Track 0: its sound is the silence the sound tracks are mixed into.
  mlt_playlist base = NewPlaylist(0);
  if (base == nullptr) return false;
  fill(base, plan.aBase, true);
  if (mlt_tractor_set_track(m_pTractor, MLT_PLAYLIST_PRODUCER(base), kPictureTrack) != 0) return false;
  if (plan.aBlends.empty()) return true;

  const int effectTrack = (*nextTrack)++;
  mlt_playlist effects = NewPlaylist(kHideSound);
  if (effects == nullptr) return false;
  fill(effects, plan.aEffects, false);
  if (mlt_tractor_set_track(m_pTractor, MLT_PLAYLIST_PRODUCER(effects), effectTrack) != 0) return false;
  for (const Blend& b : plan.aBlends) {
    // A dissolve without a map, a wipe with its ramp.
    std::string map;
    // An effect without a map also returns true, with an empty path; false means that a map was
    // needed and could not be made.
    if (!LumaMapPath(b.nEffect, &map)) {
      if (error != nullptr) *error = "cannot write the wipe map of effect " + std::to_string(b.nEffect);
      return false;
    }
    mlt_transition t = mlt_factory_transition(m_pProfile, "luma", nullptr);
    if (t == nullptr) return false;
    mlt_properties props = MLT_TRANSITION_PROPERTIES(t);
    if (!map.empty()) mlt_properties_set(props, "resource", map.c_str());
    mlt_properties_set_int(props, "progressive", 1);
    // nEnd is one past the blend: 100 to 125 becomes in 100, out 124.
    mlt_transition_set_in_and_out(t, static_cast<mlt_position>(b.nBegin), static_cast<mlt_position>(b.nEnd - 1));
    const int rc = mlt_field_plant_transition(mlt_tractor_field(m_pTractor), t, kPictureTrack, effectTrack);
    mlt_transition_close(t);  // the field keeps its own reference
    // Checked after the close, so that our reference is released on failure too.
    if (rc != 0) return false;
  }
  return true;
}

// Puts one audio track's clips on a playlist of their own and mixes it onto track 0, where it adds
// to what earlier calls mixed there.
bool MltTimeline::AddSoundTrack(const std::vector<Clip>& clips, int track, std::string* error) {
  std::vector<mlt_producer> producers;
  std::vector<int64_t> lengths;
  if (!OpenClips(clips, true, &producers, &lengths, error)) return false;
  mlt_playlist playlist = NewPlaylist(kHidePictures);
  if (playlist == nullptr) return false;
  const std::vector<Segment> plan = PlanTrack(clips, lengths, Fps());
  for (const Segment& s : plan) {
    const mlt_position frames = static_cast<mlt_position>(s.nEnd - s.nBegin);
    // A negative clip index is a gap, kept as a blank so that later clips hold their places in
    // time.
    if (s.nClip < 0) {
      mlt_playlist_blank(playlist, frames - 1);
      continue;
    }
    mlt_producer producer = producers[static_cast<size_t>(s.nClip)];
    if (lengths[static_cast<size_t>(s.nClip)] == 0) SetNeededLength(producer, s.nSourceIn + frames);
    const mlt_position in = static_cast<mlt_position>(s.nSourceIn);
    mlt_playlist_append_io(playlist, producer, in, in + frames - 1);
  }
  if (mlt_tractor_set_track(m_pTractor, MLT_PLAYLIST_PRODUCER(playlist), track) != 0) return false;
  mlt_transition t = mlt_factory_transition(m_pProfile, "mix", nullptr);
  if (t == nullptr) return false;
  mlt_properties props = MLT_TRANSITION_PROPERTIES(t);
  mlt_properties_set_int(props, "always_active", 1);
  // Plain addition keeps each track's level.
  mlt_properties_set_int(props, "sum", 1);
  mlt_transition_set_in_and_out(t, 0, static_cast<mlt_position>(m_nFrames - 1));
  const int rc = mlt_field_plant_transition(mlt_tractor_field(m_pTractor), t, kPictureTrack, track);
  mlt_transition_close(t);
  return rc == 0;
}

bool MltTimeline::BuildGraph(const VideoProject& project, int outputWidth, int outputHeight, std::string* error) {
  // Comes first: the black producer's length, the picture plan and the range of the sound mixes
  // all depend on it.
  m_nFrames = project.LengthFrames(Fps());
  if (m_nFrames <= 0) {
    if (error != nullptr) *error = "the project is empty";
    return false;
  }
  m_pTractor = mlt_tractor_new();
  if (m_pTractor == nullptr) return false;
  // Black and silent, for the gaps.
  m_pBlack = mlt_factory_producer(m_pProfile, "color", "black");
  if (m_pBlack == nullptr) {
    if (error != nullptr) *error = "cannot make the black picture";
    return false;
  }
  m_aProducers.push_back(m_pBlack);
  // No gap can be longer than the whole timeline, so this length serves every cut of black.
  SetNeededLength(m_pBlack, m_nFrames);

  int nextTrack = kPictureTrack + 1;
  if (!AddPictureTracks(project, &nextTrack, error)) {
    // A message already set further down, such as one naming a wipe map, is more exact and is
    // kept.
    if (error != nullptr && error->empty()) *error = "cannot build the picture tracks";
    return false;
  }
  for (TrackId id : {TrackId::kAudio, TrackId::kBgAudio}) {
    // An empty audio track uses up no track number and gets no transition.
    if (project.Clips(id).empty()) continue;
    if (!AddSoundTrack(project.Clips(id), nextTrack++, error)) {
      if (error != nullptr && error->empty()) *error = "cannot build the sound tracks";
      return false;
    }
  }
  m_pOverlays = std::make_unique<OverlayLayer>();
  if (!m_pOverlays->Load(project, m_pProfile, outputWidth, outputHeight, error)) return false;
  if (!m_pOverlays->IsEmpty()) {
    m_pOverlayFilter = m_pOverlays->NewFilter();
    // Attached to the tractor rather than to a track, so the overlays are drawn on the finished
    // picture, after the blends.
    if (m_pOverlayFilter == nullptr || mlt_service_attach(MLT_TRACTOR_SERVICE(m_pTractor), m_pOverlayFilter) != 0) {
      if (error != nullptr) *error = "cannot attach the overlays";
      return false;
    }
  }
  mlt_producer_set_in_and_out(MLT_TRACTOR_PRODUCER(m_pTractor), 0, static_cast<mlt_position>(m_nFrames - 1));
  return true;
}

}  // namespace videoedit
