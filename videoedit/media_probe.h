// Opening a media file once to learn what it is before it goes into a
// project: a still picture, a video or an audio file, and whether it
// decodes at all, read with FFmpeg as the component's producers read it.
#pragma once

#include <string>

#include "videoedit/video_project.h"

namespace videoedit {

struct MediaProbe {
  bool bOk = false;
  MediaKind eKind = MediaKind::kVideo;
  bool bHasVideo = false;  // pictures (stills and videos)
  bool bHasAudio = false;
  bool bIsPng = false;
  int nWidth = 0;          // stills only
  int nHeight = 0;
  std::string strError;    // why bOk is FALSE
};

MediaProbe ProbeMedia(const std::string& utf8Path);

// A PNG file's size from its header alone, without decoding it (for
// overlay pictures, which are decoded when an export starts and fail it
// there when they do not decode). bOk FALSE when the file is no readable
// PNG with a well-formed header.
MediaProbe ProbePngHeader(const std::string& utf8Path);

}  // namespace videoedit
