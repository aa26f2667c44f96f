#include "videoedit/mlt_timeline.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "videoedit/media_probe.h"
#include "videoedit/mlt_runtime.h"

namespace videoedit {

namespace {

// Track layout, bottom to top.
constexpr int kBlackTrack = 0;
constexpr int kBackgroundTrack = 1;
constexpr int kMainTrack = 2;
constexpr int kAudioTrack = 3;
constexpr int kBgAudioTrack = 4;
constexpr int kFirstOverlayTrack = 5;

// MLT's "hide" on a track: 1 hides its pictures, 2 its sound.
constexpr int kHidePictures = 1;
constexpr int kHideSound = 2;

// Composite geometry "x y w h" in frame pixels, formatted without locale.
std::string Geometry(int x, int y, int w, int h) {
  std::string out;
  char buffer[16];
  for (int value : {x, y, w, h}) {
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    (void)ec;
    if (!out.empty()) out.push_back(' ');
    out.append(buffer, end);
  }
  return out;
}

// Producers report lengths near INT_MAX for files without an end (single
// pictures read by FFmpeg); those behave as stills.
bool HasNoEnd(int64_t length) { return length <= 0 || length >= INT_MAX / 2; }

}  // namespace

MltTimeline::~MltTimeline() {
  // The tractor holds references to the playlists and transitions, the
  // playlists to the clips' cuts; closing in this order frees everything.
  if (m_tractor != nullptr) mlt_tractor_close(m_tractor);
  for (mlt_playlist p : m_playlists) mlt_playlist_close(p);
  for (mlt_producer p : m_producers) mlt_producer_close(p);
  if (m_profile != nullptr) mlt_profile_close(m_profile);
}

std::unique_ptr<MltTimeline> MltTimeline::Build(const VideoProject& project, const TimelineSettings& settings,
                                                std::string* error) {
  std::unique_ptr<MltTimeline> timeline(new MltTimeline());
  timeline->m_profile = mlt_profile_init(nullptr);
  if (timeline->m_profile == nullptr) {
    if (error != nullptr) *error = "cannot make an MLT profile";
    return nullptr;
  }
  mlt_profile p = timeline->m_profile;
  p->width = settings.nWidth;
  p->height = settings.nHeight;
  p->frame_rate_num = settings.nFpsNum;
  p->frame_rate_den = settings.nFpsDen;
  p->progressive = 1;
  p->sample_aspect_num = settings.nSarNum;
  p->sample_aspect_den = settings.nSarDen;
  p->display_aspect_num = settings.nWidth * settings.nSarNum;
  p->display_aspect_den = settings.nHeight * settings.nSarDen;
  p->colorspace = 601;
  p->is_explicit = 1;
  if (!timeline->BuildGraph(project, error)) return nullptr;
  return timeline;
}

mlt_service MltTimeline::Service() const { return MLT_TRACTOR_SERVICE(m_tractor); }

double MltTimeline::Fps() const { return mlt_profile_fps(m_profile); }

mlt_playlist MltTimeline::NewPlaylist(int hide) {
  mlt_playlist playlist = mlt_playlist_new(m_profile);
  if (playlist == nullptr) return nullptr;
  m_playlists.push_back(playlist);
  mlt_properties_set_int(MLT_PLAYLIST_PROPERTIES(playlist), "hide", hide);
  return playlist;
}

mlt_producer MltTimeline::OpenClip(const Clip& clip, std::string* error) {
  // Through the loader, so that the normalising filters (scaling, pixel
  // format, resampling) are attached.
  const std::string resource = ProducerResource(clip.strPath, clip.kind);
  mlt_producer producer = mlt_factory_producer(m_profile, nullptr, resource.c_str());
  if (producer == nullptr) {
    if (error != nullptr) *error = "cannot open " + clip.strPath;
    return nullptr;
  }
  m_producers.push_back(producer);
  // Clips fill the whole frame whatever their own shape.
  mlt_properties_set_int(MLT_PRODUCER_PROPERTIES(producer), "distort", 1);
  return producer;
}

bool MltTimeline::AddVideoTrack(const std::vector<Clip>& clips, int trackIndex, bool sound, std::string* error) {
  mlt_playlist playlist = NewPlaylist(sound ? kHidePictures : kHideSound);
  if (playlist == nullptr) return false;
  std::vector<mlt_producer> producers;
  std::vector<int64_t> lengths;
  for (const Clip& clip : clips) {
    Clip source = clip;
    // Sound comes from FFmpeg even for files whose pictures would not.
    if (sound) source.kind = MediaKind::kAudio;
    mlt_producer producer = OpenClip(source, error);
    if (producer == nullptr) return false;
    const int64_t length = source.kind == MediaKind::kStill ? 0 : mlt_producer_get_length(producer);
    producers.push_back(producer);
    lengths.push_back(HasNoEnd(length) ? 0 : length);
  }
  const double fps = Fps();
  const std::vector<Segment> plan = PlanTrack(clips, lengths, fps);
  // A still (or a producer without an end) must be long enough for the
  // furthest frame it shows; MLT's default would end it after 15000.
  for (size_t i = 0; i < producers.size(); ++i) {
    if (lengths[i] != 0) continue;
    int64_t needed = 1;
    for (const Segment& s : plan) {
      if (s.nClip == static_cast<int>(i)) needed = std::max(needed, s.nSourceIn + (s.nEnd - s.nBegin));
    }
    mlt_properties props = MLT_PRODUCER_PROPERTIES(producers[i]);
    mlt_properties_set_int(props, "length", static_cast<int>(needed));
    mlt_producer_set_in_and_out(producers[i], 0, static_cast<mlt_position>(needed - 1));
  }
  for (const Segment& s : plan) {
    const mlt_position frames = static_cast<mlt_position>(s.nEnd - s.nBegin);
    if (s.nClip < 0) {
      mlt_playlist_blank(playlist, frames - 1);
    } else {
      const mlt_position in = static_cast<mlt_position>(s.nSourceIn);
      mlt_playlist_append_io(playlist, producers[static_cast<size_t>(s.nClip)], in, in + frames - 1);
    }
  }
  return mlt_tractor_set_track(m_tractor, MLT_PLAYLIST_PRODUCER(playlist), trackIndex) == 0;
}

bool MltTimeline::PlantComposite(int bTrack, int64_t in, int64_t out, const char* geometry, bool fullFrame) {
  mlt_transition t = mlt_factory_transition(m_profile, "composite", nullptr);
  if (t == nullptr) return false;
  mlt_properties props = MLT_TRANSITION_PROPERTIES(t);
  mlt_properties_set(props, "geometry", geometry);
  mlt_properties_set_int(props, "progressive", 1);
  if (fullFrame) {
    mlt_properties_set_int(props, "distort", 1);
  } else {
    // Unscaled: a picture that fits its rectangle is drawn at its own size.
    mlt_properties_set_int(props, "fill", 0);
  }
  mlt_transition_set_in_and_out(t, static_cast<mlt_position>(in), static_cast<mlt_position>(out));
  const int rc = mlt_field_plant_transition(mlt_tractor_field(m_tractor), t, kBlackTrack, bTrack);
  mlt_transition_close(t);  // the field keeps its own reference
  return rc == 0;
}

bool MltTimeline::PlantBlends(const VideoProject& project) {
  const std::string full = Geometry(0, 0, m_profile->width, m_profile->height);
  for (const Blend& b : PlanBlends(project.Effects(), Fps(), m_nFrames)) {
    if (b.nEffect == kEffectCut) {
      if (!PlantComposite(kMainTrack, b.nBegin, b.nEnd - 1, full.c_str(), true)) return false;
      continue;
    }
    // The main track replaces the background over the effect's span.
    mlt_transition t = mlt_factory_transition(m_profile, "luma", nullptr);
    if (t == nullptr) return false;
    mlt_properties props = MLT_TRANSITION_PROPERTIES(t);
    const std::string map = LumaMapPath(b.nEffect);
    if (!map.empty()) mlt_properties_set(props, "resource", map.c_str());
    mlt_properties_set_int(props, "progressive", 1);
    mlt_transition_set_in_and_out(t, static_cast<mlt_position>(b.nBegin), static_cast<mlt_position>(b.nEnd - 1));
    const int rc = mlt_field_plant_transition(mlt_tractor_field(m_tractor), t, kBlackTrack, kMainTrack);
    mlt_transition_close(t);
    if (rc != 0) return false;
  }
  return true;
}

bool MltTimeline::PlantMix(int bTrack) {
  mlt_transition t = mlt_factory_transition(m_profile, "mix", nullptr);
  if (t == nullptr) return false;
  mlt_properties props = MLT_TRANSITION_PROPERTIES(t);
  mlt_properties_set_int(props, "always_active", 1);
  // Plain addition keeps each track's level.
  mlt_properties_set_int(props, "sum", 1);
  mlt_transition_set_in_and_out(t, 0, static_cast<mlt_position>(m_nFrames - 1));
  const int rc = mlt_field_plant_transition(mlt_tractor_field(m_tractor), t, kBlackTrack, bTrack);
  mlt_transition_close(t);
  return rc == 0;
}

bool MltTimeline::AddOverlayTracks(const VideoProject& project, int firstTrack, std::string* error) {
  int trackCount = 0;
  const std::vector<OverlayPlacement> placements = PlanOverlays(project.Overlays(), Fps(), &trackCount);
  struct Entry {
    mlt_producer producer;
    int64_t nBegin;
    int64_t nEnd;
  };
  std::vector<std::vector<Entry>> tracks(static_cast<size_t>(trackCount));
  for (const OverlayPlacement& pl : placements) {
    const Overlay& o = project.Overlays()[static_cast<size_t>(pl.nOverlay)];
    const std::string resource = ProducerResource(o.strPath, MediaKind::kStill);
    mlt_producer producer = mlt_factory_producer(m_profile, nullptr, resource.c_str());
    if (producer == nullptr) {
      if (error != nullptr) *error = "cannot open " + o.strPath;
      return false;
    }
    m_producers.push_back(producer);
    mlt_properties props = MLT_PRODUCER_PROPERTIES(producer);
    const int64_t frames = pl.nEnd - pl.nBegin;
    mlt_properties_set_int(props, "length", static_cast<int>(frames));
    mlt_producer_set_in_and_out(producer, 0, static_cast<mlt_position>(frames - 1));
    // Its pixels have the frame's shape, so that composite draws it 1:1.
    mlt_properties_set_double(props, "force_aspect_ratio",
                              static_cast<double>(m_profile->sample_aspect_num) / m_profile->sample_aspect_den);
    tracks[static_cast<size_t>(pl.nTrack)].push_back(Entry{producer, pl.nBegin, pl.nEnd});
  }
  for (size_t t = 0; t < tracks.size(); ++t) {
    mlt_playlist playlist = NewPlaylist(kHideSound);
    if (playlist == nullptr) return false;
    std::sort(tracks[t].begin(), tracks[t].end(), [](const Entry& a, const Entry& b) { return a.nBegin < b.nBegin; });
    int64_t pos = 0;
    for (const Entry& e : tracks[t]) {
      if (e.nBegin > pos) mlt_playlist_blank(playlist, static_cast<mlt_position>(e.nBegin - pos - 1));
      mlt_playlist_append_io(playlist, e.producer, 0, static_cast<mlt_position>(e.nEnd - e.nBegin - 1));
      pos = e.nEnd;
    }
    if (mlt_tractor_set_track(m_tractor, MLT_PLAYLIST_PRODUCER(playlist), firstTrack + static_cast<int>(t)) != 0) {
      return false;
    }
  }
  // One composite per overlay, planted in the order they were added so that
  // a later overlay lies on top of an earlier one.
  for (size_t i = 0; i < placements.size(); ++i) {
    const OverlayPlacement& pl = placements[i];
    const Overlay& o = project.Overlays()[static_cast<size_t>(pl.nOverlay)];
    const std::string geometry = Geometry(o.nX, o.nY, o.nWidth, o.nHeight);
    if (!PlantComposite(firstTrack + pl.nTrack, pl.nBegin, pl.nEnd - 1, geometry.c_str(), false)) return false;
  }
  return true;
}

bool MltTimeline::BuildGraph(const VideoProject& project, std::string* error) {
  m_nFrames = project.LengthFrames(Fps());
  if (m_nFrames <= 0) {
    if (error != nullptr) *error = "the project is empty";
    return false;
  }
  m_tractor = mlt_tractor_new();
  if (m_tractor == nullptr) return false;
  // Track 0: black pictures and silence under everything, for the whole
  // length, so that gaps are black and silent.
  mlt_producer black = mlt_factory_producer(m_profile, nullptr, "color:black");
  if (black == nullptr) {
    if (error != nullptr) *error = "cannot make the black track";
    return false;
  }
  m_producers.push_back(black);
  mlt_properties_set_int(MLT_PRODUCER_PROPERTIES(black), "length", static_cast<int>(m_nFrames));
  mlt_producer_set_in_and_out(black, 0, static_cast<mlt_position>(m_nFrames - 1));
  if (mlt_tractor_set_track(m_tractor, black, kBlackTrack) != 0) return false;

  if (!AddVideoTrack(project.Clips(TrackId::kBackground), kBackgroundTrack, false, error) ||
      !AddVideoTrack(project.Clips(TrackId::kMain), kMainTrack, false, error) ||
      !AddVideoTrack(project.Clips(TrackId::kAudio), kAudioTrack, true, error) ||
      !AddVideoTrack(project.Clips(TrackId::kBgAudio), kBgAudioTrack, true, error)) {
    if (error != nullptr && error->empty()) *error = "cannot build the tracks";
    return false;
  }
  const std::string full = Geometry(0, 0, m_profile->width, m_profile->height);
  bool ok = PlantComposite(kBackgroundTrack, 0, m_nFrames - 1, full.c_str(), true) && PlantBlends(project) &&
            PlantMix(kAudioTrack) && PlantMix(kBgAudioTrack);
  if (ok) ok = AddOverlayTracks(project, kFirstOverlayTrack, error);
  if (!ok) {
    if (error != nullptr && error->empty()) *error = "cannot build the transitions";
    return false;
  }
  mlt_producer_set_in_and_out(MLT_TRACTOR_PRODUCER(m_tractor), 0, static_cast<mlt_position>(m_nFrames - 1));
  return true;
}

}  // namespace videoedit
