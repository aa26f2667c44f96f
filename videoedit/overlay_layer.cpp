/*
 * Draws a project's overlay pictures onto rendered frames from inside an MLT filter. Load checks
 * the files and notes where and in which frames they appear; afterwards MLT calls Process for a
 * frame, which queues GetImage, and that has the picture below rendered before Draw blends the
 * overlays into it. Pictures are decoded when a frame first needs them, scaled to the output size,
 * and let go once out of use. Blending stays in the frame's own pixel format, using YUV planes
 * prepared next to the RGBA data. The list of sources is shared by the drawing calls and guarded
 * by a mutex.
 */
#include "videoedit/overlay_layer.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "videoedit/picture_file.h"

namespace videoedit {

namespace {

// BT.601 video range, the conversion MLT's own pictures use.
uint8_t ToY(int r, int g, int b) { return static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16); }
// The three weights add up to 0, so any grey gives exactly 128, while pure blue gives 240.
uint8_t ToU(int r, int g, int b) { return static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128); }
uint8_t ToV(int r, int g, int b) { return static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128); }

// Adding 127 rounds to nearest. Alpha 0 keeps dst and 255 gives src exactly; dst 100, src 200 and
// alpha 128 give 150.
uint8_t Mix(int dst, int src, int alpha) {
  return static_cast<uint8_t>((src * alpha + dst * (255 - alpha) + 127) / 255);
}

// The part of a w x h picture at (x, y) that lies on a width x height image:
// picture columns [c0, c1) and rows [r0, r1).
struct Clipped {
  int c0, c1, r0, r1;
  bool Empty() const { return c0 >= c1 || r0 >= r1; }
};
// A picture 50 wide at x = -10 keeps columns 10 to 50. One wholly to the right, at x = 400 on a
// 352 wide image, gets c1 = -48 and so counts as empty.
Clipped ClipToImage(const OverlayPicture& p, int x, int y, int width, int height) {
  Clipped c;
  c.c0 = std::max(0, -x);
  c.r0 = std::max(0, -y);
  c.c1 = std::min(p.nWidth, width - x);
  c.r1 = std::min(p.nHeight, height - y);
  return c;
}

// A nearest-neighbour copy of a picture at another scale.
std::unique_ptr<OverlayPicture> Scaled(const OverlayPicture& p, double sx, double sy) {
  auto out = std::make_unique<OverlayPicture>();
  // Rounded to nearest, but never down to 0, so a tiny picture does not vanish.
  out->nWidth = std::max(1, static_cast<int>(p.nWidth * sx + 0.5));
  out->nHeight = std::max(1, static_cast<int>(p.nHeight * sy + 0.5));
  out->rgba.resize(static_cast<size_t>(out->nWidth) * out->nHeight * 4);
  for (int j = 0; j < out->nHeight; ++j) {
    // Maps an output row back to its source row: at twice the size, row 5 reads row 2. The limit
    // keeps rounding from stepping past the last row.
    const int sj = std::min(p.nHeight - 1, static_cast<int>(j / sy));
    for (int i = 0; i < out->nWidth; ++i) {
      const int si = std::min(p.nWidth - 1, static_cast<int>(i / sx));
      std::memcpy(&out->rgba[(static_cast<size_t>(j) * out->nWidth + i) * 4],
                  &p.rgba[(static_cast<size_t>(sj) * p.nWidth + si) * 4], 4);
    }
  }
  // The blends for YUV frames read the y, u, v and a planes, so these must be rebuilt from the
  // scaled pixels.
  ConvertOverlayPicture(out.get());
  return out;
}

// Decodes a picture file to RGBA at its own size (a picture without alpha
// is opaque).
std::unique_ptr<OverlayPicture> Decode(const std::string& path) {
  PictureFile file;
  if (!DecodePictureFile(path, &file)) return nullptr;
  auto picture = std::make_unique<OverlayPicture>();
  picture->nWidth = file.nWidth;
  picture->nHeight = file.nHeight;
  picture->rgba = std::move(file.rgba);
  ConvertOverlayPicture(picture.get());
  return picture;
}

}  // namespace

// Fills the planes from rgba, which must already hold nWidth x nHeight pixels. Chroma stays at
// full resolution: which pixels share a sample depends on whether the picture lands on an odd or
// even position, known only when blending.
void ConvertOverlayPicture(OverlayPicture* p) {
  const size_t n = static_cast<size_t>(p->nWidth) * p->nHeight;
  p->y.resize(n);
  p->u.resize(n);
  p->v.resize(n);
  p->a.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const int r = p->rgba[4 * i];
    const int g = p->rgba[4 * i + 1];
    const int b = p->rgba[4 * i + 2];
    p->y[i] = ToY(r, g, b);
    p->u[i] = ToU(r, g, b);
    p->v[i] = ToV(r, g, b);
    p->a[i] = p->rgba[4 * i + 3];
  }
}

// The image is packed as Y U Y V, two bytes per pixel with no padding between rows. Brightness is
// blended per pixel, colour afterwards per pair.
void BlendYuv422(const OverlayPicture& p, int x, int y, uint8_t* image, int width, int height) {
  const Clipped c = ClipToImage(p, x, y, width, height);
  if (c.Empty()) return;
  for (int r = c.r0; r < c.r1; ++r) {
    uint8_t* row = image + static_cast<size_t>(y + r) * width * 2;
    const size_t src = static_cast<size_t>(r) * p.nWidth;
    for (int col = c.c0; col < c.c1; ++col) {
      const int alpha = p.a[src + col];
      if (alpha != 0) row[(x + col) * 2] = Mix(row[(x + col) * 2], p.y[src + col], alpha);
    }
    // Chroma is shared by the pixel pairs (2k, 2k + 1): blended by their
    // mean coverage.
    const int firstPair = (x + c.c0) / 2;
    // The last pair is inclusive. Four columns placed at x = 3 cover pixels 3 to 6 and so touch
    // pairs 1 to 3, the outer two only by half.
    const int lastPair = (x + c.c1 - 1) / 2;
    for (int pair = firstPair; pair <= lastPair; ++pair) {
      int alphaSum = 0;
      int uSum = 0;
      int vSum = 0;
      for (int k = 0; k < 2; ++k) {
        const int col = pair * 2 + k - x;
        // A pixel beside the picture adds no coverage but still counts in the mean, which softens
        // the colour at odd edges.
        if (col < c.c0 || col >= c.c1) continue;
        const int alpha = p.a[src + col];
        alphaSum += alpha;
        uSum += alpha * p.u[src + col];
        vSum += alpha * p.v[src + col];
      }
      if (alphaSum == 0) continue;
      // 510 is two full alphas. With one opaque pixel of the pair, u = 128 under an overlay value
      // of 240 becomes 184, halfway between.
      uint8_t* u = row + pair * 4 + 1;
      uint8_t* v = row + pair * 4 + 3;
      *u = static_cast<uint8_t>((*u * (510 - alphaSum) + uSum + 255) / 510);
      *v = static_cast<uint8_t>((*v * (510 - alphaSum) + vSum + 255) / 510);
    }
  }
}

// Expects the three planes directly after one another, without row padding. Colour needs a loop of
// its own because one chroma row serves two rows of brightness.
void BlendYuv420p(const OverlayPicture& p, int x, int y, uint8_t* image, int width, int height) {
  const Clipped c = ClipToImage(p, x, y, width, height);
  if (c.Empty()) return;
  uint8_t* planeY = image;
  // Rounded up so that an odd last column still has a sample: width 353 gives 177.
  const int cw = (width + 1) / 2;
  const int ch = (height + 1) / 2;
  uint8_t* planeU = image + static_cast<size_t>(width) * height;
  uint8_t* planeV = planeU + static_cast<size_t>(cw) * ch;
  for (int r = c.r0; r < c.r1; ++r) {
    uint8_t* row = planeY + static_cast<size_t>(y + r) * width;
    const size_t src = static_cast<size_t>(r) * p.nWidth;
    for (int col = c.c0; col < c.c1; ++col) {
      const int alpha = p.a[src + col];
      if (alpha != 0) row[x + col] = Mix(row[x + col], p.y[src + col], alpha);
    }
  }
  // Each chroma sample covers 2 x 2 pixels: blended by their mean coverage.
  for (int cy = (y + c.r0) / 2; cy <= (y + c.r1 - 1) / 2; ++cy) {
    for (int cx = (x + c.c0) / 2; cx <= (x + c.c1 - 1) / 2; ++cx) {
      int alphaSum = 0;
      int uSum = 0;
      int vSum = 0;
      for (int k = 0; k < 4; ++k) {
        const int col = cx * 2 + (k & 1) - x;
        // Bit 0 of k picks the column and bit 1 the row, so k = 0 to 3 visits the 2 x 2 block; the
        // result is then taken back to picture coordinates.
        const int r = cy * 2 + (k >> 1) - y;
        if (col < c.c0 || col >= c.c1 || r < c.r0 || r >= c.r1) continue;
        const size_t i = static_cast<size_t>(r) * p.nWidth + col;
        alphaSum += p.a[i];
        uSum += p.a[i] * p.u[i];
        vSum += p.a[i] * p.v[i];
      }
      if (alphaSum == 0) continue;
      // 1020 is four full alphas, so a block with a single opaque pixel takes a quarter of the
      // overlay's colour.
      uint8_t* u = planeU + static_cast<size_t>(cy) * cw + cx;
      uint8_t* v = planeV + static_cast<size_t>(cy) * cw + cx;
      *u = static_cast<uint8_t>((*u * (1020 - alphaSum) + uSum + 510) / 1020);
      *v = static_cast<uint8_t>((*v * (1020 - alphaSum) + vSum + 510) / 1020);
    }
  }
}

// Works straight from rgba and needs no converted planes. The flag says whether the image has a
// fourth byte per pixel.
void BlendRgb(const OverlayPicture& p, int x, int y, uint8_t* image, int width, int height, bool alpha) {
  const Clipped c = ClipToImage(p, x, y, width, height);
  if (c.Empty()) return;
  const int bytes = alpha ? 4 : 3;
  for (int r = c.r0; r < c.r1; ++r) {
    uint8_t* row = image + static_cast<size_t>(y + r) * width * bytes;
    for (int col = c.c0; col < c.c1; ++col) {
      const uint8_t* s = &p.rgba[(static_cast<size_t>(r) * p.nWidth + col) * 4];
      const int a = s[3];
      if (a == 0) continue;
      uint8_t* d = row + static_cast<size_t>(x + col) * bytes;
      for (int k = 0; k < 3; ++k) d[k] = Mix(d[k], s[k], a);
      // Coverage adds up and cannot pass 255: 128 over an opaque pixel stays 255, over an empty
      // one it gives 128.
      if (alpha) d[3] = static_cast<uint8_t>(a + d[3] * (255 - a) / 255);
    }
  }
}

OverlayLayer::~OverlayLayer() = default;

// Overlays are laid out on the project's frame, so a picture is resized by the ratio of output to
// frame: 352 x 288 shown at 704 x 576 doubles both sides. Null when the file does not decode.
std::unique_ptr<OverlayPicture> OverlayLayer::DecodeForOutput(const std::string& path) const {
  std::unique_ptr<OverlayPicture> p = Decode(path);
  if (p && (m_nOutputWidth != m_nFrameWidth || m_nOutputHeight != m_nFrameHeight)) {
    p = Scaled(*p, static_cast<double>(m_nOutputWidth) / m_nFrameWidth,
               static_cast<double>(m_nOutputHeight) / m_nFrameHeight);
  }
  return p;
}

// Must finish before the filter draws, as it sets the sizes, sources and placements that drawing
// reads. Stops at the first file that does not decode.
bool OverlayLayer::Load(const VideoProject& project, mlt_profile profile, int outputWidth, int outputHeight,
                        std::string* error) {
  m_nFrameWidth = profile->width;
  m_nFrameHeight = profile->height;
  m_nOutputWidth = outputWidth;
  m_nOutputHeight = outputHeight;
  const double fps = mlt_profile_fps(profile);
  const double sx = static_cast<double>(outputWidth) / m_nFrameWidth;
  const double sy = static_cast<double>(outputHeight) / m_nFrameHeight;
  const bool scaled = outputWidth != m_nFrameWidth || outputHeight != m_nFrameHeight;
  // One source per file, however often it is placed; each checked once.
  std::map<std::string, size_t> sources;
  for (const Overlay& o : project.Overlays()) {
    const int64_t begin = FrameAt(o.dStart, fps);
    const int64_t end = FrameAt(o.dEnd, fps);
    // An overlay too short to reach a frame is dropped here, before its file is looked at.
    if (end <= begin) continue;
    // The size is the index that a new source is about to get; for a path already known, emplace
    // keeps the old index and added is false.
    auto [it, added] = sources.emplace(o.strPath, m_sources.size());
    if (added) {
      // Decoded only as a check. The pixels go at the end of this block, so a project with many
      // overlays does not hold them all in memory.
      PictureFile file;
      if (!DecodePictureFile(o.strPath, &file)) {
        if (error != nullptr) *error = "cannot decode " + o.strPath;
        return false;
      }
      m_sources.push_back(Source{o.strPath, begin, end, nullptr});
    }
    Source& source = m_sources[it->second];
    // The span grows to cover all uses of the file: 100 to 150 and 300 to 400 become 100 to 400,
    // so the picture is kept in between.
    source.nFirstBegin = std::min(source.nFirstBegin, begin);
    source.nLastEnd = std::max(source.nLastEnd, end);
    int x = o.nX;
    int y = o.nY;
    if (scaled) {
      // A cast cuts towards 0, so the half takes the sign of the value: -3 at half scale gives -2,
      // just as 3 gives 2.
      x = static_cast<int>(x * sx + (x >= 0 ? 0.5 : -0.5));
      y = static_cast<int>(y * sy + (y >= 0 ? 0.5 : -0.5));
    }
    // Project order is kept, and Draw follows it, so later overlays lie on top.
    m_placed.push_back(Placed{it->second, x, y, begin, end});
  }
  return true;
}

// Call with m_mutex held, since it may fill the source. The source keeps ownership, and the
// pointer is good only until Draw releases the picture.
const OverlayPicture* OverlayLayer::Picture(Source& source) const {
  if (!source.pPicture) source.pPicture = DecodeForOutput(source.strPath);
  return source.pPicture.get();
}

mlt_filter OverlayLayer::NewFilter() {
  mlt_filter filter = mlt_filter_new();
  if (filter == nullptr) return nullptr;
  // A bare pointer: the layer must outlive the filter.
  filter->child = this;
  filter->process = &OverlayLayer::Process;
  return filter;
}

// Draws nothing yet. The position and the filter go onto the frame's stack for GetImage, which
// must pop them in the opposite order.
mlt_frame OverlayLayer::Process(mlt_filter filter, mlt_frame frame) {
  mlt_frame_push_service_int(frame, static_cast<int>(mlt_frame_get_position(frame)));
  mlt_frame_push_service(frame, filter);
  mlt_frame_push_get_image(frame, &OverlayLayer::GetImage);
  return frame;
}

int OverlayLayer::GetImage(mlt_frame frame, uint8_t** image, mlt_image_format* format, int* width, int* height,
                           int writable) {
  (void)writable;
  mlt_filter filter = static_cast<mlt_filter>(mlt_frame_pop_service(frame));
  const int position = mlt_frame_pop_service_int(frame);
  const OverlayLayer* layer = static_cast<const OverlayLayer*>(filter->child);
  if (*format != mlt_image_yuv422 && *format != mlt_image_yuv420p && *format != mlt_image_rgb &&
      *format != mlt_image_rgba) {
    *format = mlt_image_yuv422;
  }
  // This renders everything below the filter. The 1 asks for a writable image, because Draw
  // changes it in place, and the format and size that come back are the ones to draw with.
  const int error = mlt_frame_get_image(frame, image, format, width, height, 1);
  if (error == 0 && *image != nullptr) layer->Draw(position, *image, *format, *width, *height);
  return error;
}

void OverlayLayer::Draw(int64_t position, uint8_t* image, mlt_image_format format, int width, int height) const {
  // Held for the whole draw: the loops below fill and free pictures, and another thread could
  // otherwise free one while it is being blended.
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Placed& p : m_placed) {
    if (position < p.nBegin || position >= p.nEnd) continue;
    const OverlayPicture* picture = Picture(m_sources[p.nSource]);
    if (picture == nullptr) continue;  // changed since the export started
    switch (format) {
      case mlt_image_yuv422: BlendYuv422(*picture, p.nX, p.nY, image, width, height); break;
      case mlt_image_yuv420p: BlendYuv420p(*picture, p.nX, p.nY, image, width, height); break;
      case mlt_image_rgb: BlendRgb(*picture, p.nX, p.nY, image, width, height, false); break;
      case mlt_image_rgba: BlendRgb(*picture, p.nX, p.nY, image, width, height, true); break;
      default: break;
    }
  }
  // Frames come in order: what no later frame shows is let go (and decoded
  // again should an earlier frame be asked for).
  for (Source& source : m_sources) {
    // With nLastEnd 400 the picture goes right after frame 399 is drawn. The second test frees it
    // after a jump back to before its first use.
    if (source.pPicture && (position + 1 >= source.nLastEnd || position < source.nFirstBegin)) source.pPicture.reset();
  }
}

}  // namespace videoedit
