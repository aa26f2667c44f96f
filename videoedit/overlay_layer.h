// The overlay pictures of a project, drawn by one MLT filter on the
// finished frame: each picture unscaled at its pixel position, blended by
// its alpha, over the frames of its span. One filter that looks up the few
// pictures of a frame costs far less than a track and a composite
// transition per picture. Every picture is decoded when the export is
// built, so that one that does not decode fails it at once; then only the
// pictures of the frames being drawn are kept decoded: each is decoded
// again when its first span begins and let go after its last span ends (a
// lyric job has hundreds of pictures, which held together would take more
// memory than the rest of the export).
#pragma once

#include <framework/mlt.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "videoedit/video_project.h"

namespace videoedit {

// A decoded picture: straight RGBA and the same in Y'CbCr (BT.601, video
// range) with its alpha, ready to blend.
struct OverlayPicture {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint8_t> rgba;
  std::vector<uint8_t> y;
  std::vector<uint8_t> u;
  std::vector<uint8_t> v;
  std::vector<uint8_t> a;
};

class OverlayLayer {
 public:
  OverlayLayer() = default;
  ~OverlayLayer();
  OverlayLayer(const OverlayLayer&) = delete;
  OverlayLayer& operator=(const OverlayLayer&) = delete;

  // Decodes the project's overlays for the profile's frame and rate, for
  // images of outputWidth x outputHeight (pictures and positions are scaled
  // with the frame when that differs from the profile's size). FALSE (with
  // *error) when a picture no longer decodes.
  bool Load(const VideoProject& project, mlt_profile profile, int outputWidth, int outputHeight, std::string* error);
  bool IsEmpty() const { return m_placed.empty(); }

  // A filter drawing the overlays on the frames it sees; the layer must
  // outlive it. The caller owns (and closes) the filter.
  mlt_filter NewFilter();

  // Draws the overlays of timeline frame `position` on an image of
  // width x height in the given format (yuv422, yuv420p, rgb or rgba).
  void Draw(int64_t position, uint8_t* image, mlt_image_format format, int width, int height) const;

 private:
  struct Placed {
    size_t nSource;  // into m_sources
    int nX;
    int nY;
    int64_t nBegin;
    int64_t nEnd;
  };
  // A picture file, decoded while a frame in its spans is drawn.
  struct Source {
    std::string strPath;
    int64_t nFirstBegin = 0;
    int64_t nLastEnd = 0;
    std::unique_ptr<OverlayPicture> pPicture;  // null while not needed
  };
  // The decoded picture of a source, decoding it when needed; null when it
  // no longer decodes.
  const OverlayPicture* Picture(Source& source) const;
  std::unique_ptr<OverlayPicture> DecodeForOutput(const std::string& path) const;
  static mlt_frame Process(mlt_filter filter, mlt_frame frame);
  static int GetImage(mlt_frame frame, uint8_t** image, mlt_image_format* format, int* width, int* height,
                      int writable);

  mutable std::mutex m_mutex;  // guards the sources' pictures
  mutable std::vector<Source> m_sources;
  std::vector<Placed> m_placed;  // in the order added: later ones on top
  int m_nFrameWidth = 0;
  int m_nFrameHeight = 0;
  int m_nOutputWidth = 0;
  int m_nOutputHeight = 0;
};

// Blending of one picture onto an image, exposed for tests. The picture's
// top-left corner goes to (x, y) of the image; parts outside are cut off.
void BlendYuv422(const OverlayPicture& p, int x, int y, uint8_t* image, int width, int height);
void BlendYuv420p(const OverlayPicture& p, int x, int y, uint8_t* image, int width, int height);
void BlendRgb(const OverlayPicture& p, int x, int y, uint8_t* image, int width, int height, bool alpha);
// Fills the Y'CbCr planes of a picture from its RGBA.
void ConvertOverlayPicture(OverlayPicture* p);

}  // namespace videoedit
