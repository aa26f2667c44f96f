// Builds the MLT graph that renders a project. Track 0 carries the
// pictures: the main track's clips, the background's where the main track
// has none, black in the gaps (clips fill the frame, so nothing under a
// main clip would show). Over an effect's span the main clip lies on an
// effect track above, and a luma transition brings it down onto track 0.
// The audio tracks are mixed down onto track 0 by mix transitions, and one
// filter on the tractor draws the overlay pictures. Every track reaches the
// output through a transition onto track 0, the one MLT outputs. Owns every
// MLT object it makes and closes them in its destructor. Needs a live
// MltRuntimeRef.
#pragma once

#include <framework/mlt.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "videoedit/overlay_layer.h"
#include "videoedit/video_project.h"

namespace videoedit {

struct TimelineSettings {
  int nWidth = 352;  // the frame the project is composed on
  int nHeight = 288;
  int nFpsNum = 25;
  int nFpsDen = 1;
  int nSarNum = 1;   // sample (pixel) aspect ratio
  int nSarDen = 1;
  int nOutputWidth = 352;  // the encoded frame (overlays scale with it)
  int nOutputHeight = 288;
};

class MltTimeline {
 public:
  ~MltTimeline();
  MltTimeline(const MltTimeline&) = delete;
  MltTimeline& operator=(const MltTimeline&) = delete;

  // Null (with *error set) when a file no longer opens or MLT fails.
  static std::unique_ptr<MltTimeline> Build(const VideoProject& project, const TimelineSettings& settings,
                                            std::string* error);

  mlt_profile Profile() const { return m_pProfile; }
  mlt_service Service() const;
  int64_t Frames() const { return m_nFrames; }
  double Fps() const;
  // Whether an overlay picture failed to decode when it was reached.
  bool OverlaysFailed(std::string* error) const { return m_pOverlays && m_pOverlays->Failed(error); }

 private:
  MltTimeline() = default;
  bool BuildGraph(const VideoProject& project, int outputWidth, int outputHeight, std::string* error);
  mlt_producer OpenClip(const Clip& clip, bool sound, std::string* error);
  bool OpenClips(const std::vector<Clip>& clips, bool sound, std::vector<mlt_producer>* producers,
                 std::vector<int64_t>* lengths, std::string* error);
  void SetNeededLength(mlt_producer producer, int64_t frames);
  bool AddPictureTracks(const VideoProject& project, int* nextTrack, std::string* error);
  bool AddSoundTrack(const std::vector<Clip>& clips, int track, std::string* error);
  mlt_playlist NewPlaylist(int hide);

  mlt_profile m_pProfile = nullptr;
  mlt_tractor m_pTractor = nullptr;
  mlt_producer m_pBlack = nullptr;
  std::vector<mlt_producer> m_aProducers;  // clips, each cut into playlists
  std::vector<mlt_playlist> m_aPlaylists;
  std::unique_ptr<OverlayLayer> m_pOverlays;
  mlt_filter m_pOverlayFilter = nullptr;
  int64_t m_nFrames = 0;
};

}  // namespace videoedit
