// Builds the MLT graph that renders a project: a tractor whose track 0 is
// black and silent for the whole length, the background and main video
// tracks, the two audio tracks and the overlay tracks above, every track
// brought down onto track 0 by its own transitions (composite for pictures,
// luma for dissolves and wipes, mix for sound). Owns every MLT object it
// makes and closes them in its destructor. Needs a live MltRuntimeRef.
#pragma once

#include <framework/mlt.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "videoedit/video_project.h"

namespace videoedit {

struct TimelineSettings {
  int nWidth = 352;  // the frame the project is composed on
  int nHeight = 288;
  int nFpsNum = 25;
  int nFpsDen = 1;
  int nSarNum = 1;   // sample (pixel) aspect ratio
  int nSarDen = 1;
};

class MltTimeline {
 public:
  ~MltTimeline();
  MltTimeline(const MltTimeline&) = delete;
  MltTimeline& operator=(const MltTimeline&) = delete;

  // Null (with *error set) when a file no longer opens or MLT fails.
  static std::unique_ptr<MltTimeline> Build(const VideoProject& project, const TimelineSettings& settings,
                                            std::string* error);

  mlt_profile Profile() const { return m_profile; }
  mlt_service Service() const;
  int64_t Frames() const { return m_nFrames; }
  double Fps() const;

 private:
  MltTimeline() = default;
  bool BuildGraph(const VideoProject& project, std::string* error);
  mlt_producer OpenClip(const Clip& clip, std::string* error);
  bool AddVideoTrack(const std::vector<Clip>& clips, int trackIndex, bool sound, std::string* error);
  bool AddOverlayTracks(const VideoProject& project, int firstTrack, std::string* error);
  bool PlantComposite(int bTrack, int64_t in, int64_t out, const char* geometry, bool fullFrame);
  bool PlantBlends(const VideoProject& project);
  bool PlantMix(int bTrack);
  mlt_playlist NewPlaylist(int hide);

  mlt_profile m_profile = nullptr;
  mlt_tractor m_tractor = nullptr;
  std::vector<mlt_producer> m_producers;  // clips, each cut into playlists
  std::vector<mlt_playlist> m_playlists;
  int64_t m_nFrames = 0;
};

}  // namespace videoedit
