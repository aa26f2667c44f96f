// Opening a media file once to learn what it is before it goes into a
// project: a still picture, a video or an audio file, and whether it
// decodes at all, read with FFmpeg as the component's producers read it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <unordered_map>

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

// ProbeMedia once for each file while it stays the same file: the same
// device, inode, size, modification and change times. A changed file (or
// one put in its place) is probed again; one that cannot be looked at is
// probed every time and not kept.
class MediaProbeCache {
 public:
  MediaProbe Probe(const std::string& utf8Path);
  size_t Probes() const { return m_nProbes; }  // files actually opened
  size_t Hits() const { return m_nHits; }

 private:
  struct Entry {
    dev_t nDevice = 0;
    ino_t nInode = 0;
    off_t nSize = 0;
    long long nModified = 0;  // nanoseconds
    long long nChanged = 0;
    MediaProbe probe;
  };
  std::unordered_map<std::string, Entry> m_entries;
  size_t m_nProbes = 0;
  size_t m_nHits = 0;
};

}  // namespace videoedit
