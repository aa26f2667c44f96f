// The overlay pictures of a project, drawn by one MLT filter on the
// finished frame: each picture unscaled at its pixel position, blended by
// its alpha, over the frames of its span. One filter that looks up the few
// pictures of a frame costs far less than a track and a composite
// transition per picture.
//
// A karaoke project has thousands of pictures, each on screen for a few
// frames: decoded all at once they would take gigabytes. A PNG is checked
// to be whole (its chunks up to IEND) when the export is built, decoded
// when its first frame is drawn and dropped after its last one; other
// pictures are decoded when the export is built. A picture that does not
// decode when it is reached is not drawn and fails the export (Failed).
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
  // Whether a picture failed to decode when it was reached (with *error).
  bool Failed(std::string* error) const;
  // Pictures decoded and not yet dropped, for tests.
  size_t DecodedCount() const;

 private:
  struct Source {
    std::string strPath;
    std::unique_ptr<OverlayPicture> pPicture;
    bool bLazy = false;     // decoded when reached, dropped after
    int64_t nLastEnd = 0;   // the end of its last span
  };
  struct Placed {
    size_t nSource;
    int nX;
    int nY;
    int64_t nBegin;
    int64_t nEnd;
  };
  static mlt_frame Process(mlt_filter filter, mlt_frame frame);
  static int GetImage(mlt_frame frame, uint8_t** image, mlt_image_format* format, int* width, int* height,
                      int writable);
  // The source's picture, decoded (and scaled) if need be; null when it
  // does not decode. Lock held.
  const OverlayPicture* Picture(Source& source) const;

  mutable std::mutex m_mutex;
  mutable std::vector<Source> m_sources;
  mutable std::string m_strError;
  std::vector<Placed> m_placed;  // in the order added: later ones on top
  bool m_bScaled = false;
  double m_dScaleX = 1.0;
  double m_dScaleY = 1.0;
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
