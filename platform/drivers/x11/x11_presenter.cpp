/*
 * Copies rectangles of a surface to an X drawable, enlarged by an integer factor. Put clips the
 * rectangles and picks the path: pixel-by-pixel conversion when the visual's layout differs from
 * the surface's, one shared memory segment for large batches, and plain XPutImage for the rest or
 * when shared memory fails. The segment is reused between puts, so PutShm first makes sure that
 * the server has finished with the previous batch. Put, SetScale and DisableShm take m_mutex; the
 * private helpers rely on the caller holding it.
 */
#include "platform/drivers/x11/x11_presenter.h"

#include "platform/drivers/x11/x11_xutil.h"
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/drivers/x11/x11_connection.h"
#include "platform/drivers/x11/x11_enlarge.h"
#include "platform/drivers/x11/x11_scale.h"

namespace x11 {
namespace {

// A rectangle wholly outside comes back inverted: 120..150 on a surface 100 wide gives left 120
// and right 100, which IsEmptyRect then rejects.
RECT Clip(const RECT& rc, const Surface& surface) {
  return RECT{std::max<LONG>(0, rc.left), std::max<LONG>(0, rc.top), std::min<LONG>(surface.m_nWidth, rc.right),
              std::min<LONG>(surface.m_nHeight, rc.bottom)};
}

bool IsEmptyRect(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

// Depth and storage size differ: a depth of 24 is commonly stored in 32 bits. Gives 0 when the
// server lists no format for the depth.
int BitsPerPixelOfDepth(Display* pDisplay, int nDepth) {
  int nCount = 0;
  int nBits = 0;
  if (XPixmapFormatValues* pFormats = XListPixmapFormats(pDisplay, &nCount)) {
    for (int i = 0; i < nCount; ++i)
      if (pFormats[i].depth == nDepth) nBits = pFormats[i].bits_per_pixel;
    XFree(pFormats);
  }
  return nBits;
}

// The position of a mask's lowest bit and its width.
void MaskShift(unsigned long nMask, int* pShift, int* pBits) {
  // A mask of 0xF800 gives shift 11 and 5 bits. The zero test keeps the first loop from running
  // forever on an empty mask, which gives 0 and 0.
  int nShift = 0;
  while (nMask != 0 && (nMask & 1) == 0) {
    nMask >>= 1;
    ++nShift;
  }
  int nBits = 0;
  while ((nMask & 1) != 0) {
    nMask >>= 1;
    ++nBits;
  }
  *pShift = nShift;
  *pBits = nBits;
}

// The enlarging buffer of puts without shared memory stays allocated up to
// this size (1 MB); a larger one, only made without MIT-SHM, is freed.
constexpr size_t kKeptScaledPixels = size_t{1} << 18;

}  // namespace

Presenter::Presenter(Display* pDisplay, int nScreen)
    : m_pDisplay(pDisplay),
      m_pVisual(DefaultVisual(pDisplay, nScreen)),
      m_nDepth(DefaultDepth(pDisplay, nScreen)),
      m_gc(DefaultGC(pDisplay, nScreen)) {
  // True when a surface word 0xRRGGBB is already a pixel of this visual, so that rows can be sent
  // as they are.
  m_bDirect = m_pVisual->c_class == TrueColor && m_pVisual->red_mask == 0xFF0000 &&
              m_pVisual->green_mask == 0xFF00 && m_pVisual->blue_mask == 0xFF &&
              (m_nDepth == 24 || m_nDepth == 32) && BitsPerPixelOfDepth(pDisplay, m_nDepth) == 32;
  int nMajor = 0;
  int nMinor = 0;
  Bool bPixmaps = False;
  // Tells only that the server has the extension; whether it can attach a segment shows in
  // EnsureSegment, which may clear the flag.
  m_bShm = m_bDirect && XShmQueryExtension(pDisplay) && XShmQueryVersion(pDisplay, &nMajor, &nMinor, &bPixmaps);
}

// Detaching makes X requests, so the display has to be still open here.
Presenter::~Presenter() { ReleaseSegment(); }

void Presenter::DisableShm() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ReleaseSegment();
  m_bShm = false;
}

// The enlarging buffer was sized for the old factor; it is freed here and PutScaled allocates it
// again on demand.
void Presenter::SetScale(int nFactor) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_nScale = std::clamp(nFactor, 1, kMaxScale);
  m_aScaled.clear();
  m_aScaled.shrink_to_fit();
}

// Fills a header that borrows pData and allocates nothing, so it can live on the stack and must
// not go to XDestroyImage, which would free both. nStride counts pixels: 100 gives 400 bytes per
// line.
void Presenter::InitImageHeader(XImage* pImage, int nWidth, int nHeight, int nStride, char* pData) const {
  std::memset(pImage, 0, sizeof(*pImage));
  pImage->width = nWidth;
  pImage->height = nHeight;
  pImage->xoffset = 0;
  pImage->format = ZPixmap;
  pImage->data = pData;
  // The words sit in memory in the host's byte order; Xlib swaps for a
  // server of the other order.
  pImage->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  pImage->bitmap_unit = 32;
  pImage->bitmap_bit_order = pImage->byte_order;
  pImage->bitmap_pad = 32;
  pImage->depth = m_nDepth;
  pImage->bytes_per_line = nStride * 4;
  pImage->bits_per_pixel = 32;
  pImage->red_mask = m_pVisual->red_mask;
  pImage->green_mask = m_pVisual->green_mask;
  pImage->blue_mask = m_pVisual->blue_mask;
  // Installs the image's function pointers according to the fields, so it has to come after they
  // are set.
  XInitImage(pImage);
}

void Presenter::Put(Drawable drawable, const Surface& surface, const std::vector<RECT>& aRects) {
  if (surface.IsEmpty()) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<RECT> aClipped;
  size_t nPixels = 0;
  for (const RECT& rc : aRects) {
    const RECT r = Clip(rc, surface);
    if (IsEmptyRect(r)) continue;
    aClipped.push_back(r);
    // Counted in enlarged pixels, since those are what is transferred: 100 x 50 at factor 2 adds
    // 20000.
    nPixels += static_cast<size_t>(r.right - r.left) * static_cast<size_t>(r.bottom - r.top) *
               static_cast<size_t>(m_nScale * m_nScale);
  }
  if (aClipped.empty()) return;
  if (!m_bDirect) {
    for (const RECT& r : aClipped) PutConverted(drawable, surface, r);
    return;
  }
  // The threshold applies to the whole batch and not to single rectangles. When PutShm returns
  // false it has drawn nothing, and the same rectangles go through the loop below.
  if (m_bShm && nPixels >= m_nShmThreshold && PutShm(drawable, surface, aClipped)) return;
  for (const RECT& r : aClipped) {
    if (m_nScale == 1) {
      PutDirect(drawable, surface, r);
    } else {
      PutScaled(drawable, surface, r);
    }
  }
}

void Presenter::PutDirect(Drawable drawable, const Surface& surface, const RECT& rc) {
  XImage image;
  // Describes the whole surface without copying and lets XPutImage pick out the rectangle, hence
  // the same source and target position. The const_cast is only for XImage's data type; XPutImage
  // just reads the pixels.
  InitImageHeader(&image, surface.m_nWidth, surface.m_nHeight, surface.m_nStride,
                  reinterpret_cast<char*>(const_cast<std::uint32_t*>(surface.m_aPixels.data())));
  XPutImage(m_pDisplay, drawable, m_gc, &image, rc.left, rc.top, rc.left, rc.top,
            static_cast<unsigned>(rc.right - rc.left), static_cast<unsigned>(rc.bottom - rc.top));
}

void Presenter::PutScaled(Drawable drawable, const Surface& surface, const RECT& rc) {
  const int n = m_nScale;
  const int nWidth = (rc.right - rc.left) * n;
  const int nHeight = (rc.bottom - rc.top) * n;
  m_aScaled.resize(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
  EnlargeRect(surface, rc, n, m_aScaled.data(), static_cast<size_t>(nWidth));
  XImage image;
  InitImageHeader(&image, nWidth, nHeight, nWidth, reinterpret_cast<char*>(m_aScaled.data()));
  // The target position scales with the size: a rectangle at x 10 and 30 wide goes, at factor 2,
  // to x 20 and is 60 wide.
  XPutImage(m_pDisplay, drawable, m_gc, &image, 0, 0, rc.left * n, rc.top * n, static_cast<unsigned>(nWidth),
            static_cast<unsigned>(nHeight));
  // Large puts happen without shared memory only; their buffer is not kept.
  if (m_aScaled.capacity() > kKeptScaledPixels) {
    // shrink_to_fit only drops capacity beyond the size, so the size has to go to 0 first.
    m_aScaled.clear();
    m_aScaled.shrink_to_fit();
  }
}

// Leaves a segment of at least nBytes attached on both sides, or returns false with none. The old
// contents are not carried over when it grows. A need of 4,000,000 bytes allocates 5,000,000;
// small needs get 1 MB.
bool Presenter::EnsureSegment(size_t nBytes) {
  if (m_nShmBytes >= nBytes) return true;
  ReleaseSegment();
  // Grown in steps so that a window that grows a little does not
  // reallocate each time.
  const size_t nSize = std::max<size_t>(nBytes + nBytes / 4, size_t{1} << 20);
  const int nId = shmget(IPC_PRIVATE, nSize, IPC_CREAT | 0600);
  // Shared memory stays enabled after this failure, so a later large put tries again; a failed
  // attach below turns it off.
  if (nId < 0) return false;
  void* pAddr = shmat(nId, nullptr, 0);
  if (pAddr == reinterpret_cast<void*>(-1)) {
    shmctl(nId, IPC_RMID, nullptr);
    return false;
  }
  m_shm.shmid = nId;
  m_shm.shmaddr = static_cast<char*>(pAddr);
  // The server only reads from the segment for XShmPutImage, so it needs no write access.
  m_shm.readOnly = True;
  const unsigned long nSerial = NextRequest(m_pDisplay);
  const bool bAttached = XShmAttach(m_pDisplay, &m_shm) != 0;
  // The round trip makes the server try the attach before the segment is marked for removal, and
  // brings back any error in time for the check below.
  XSync(m_pDisplay, False);
  // Removed now: the segment lives on until both sides detach, and no
  // segment outlives the process.
  shmctl(nId, IPC_RMID, nullptr);
  if (!bAttached || AnyErrorSince(m_pDisplay, nSerial)) {
    // A server on another machine cannot attach: XPutImage from now on.
    shmdt(m_shm.shmaddr);
    m_shm = XShmSegmentInfo{};
    m_bShm = false;
    return false;
  }
  m_nShmBytes = nSize;
  return true;
}

void Presenter::ReleaseSegment() {
  // m_nShmBytes is nonzero only while a segment is attached, so repeated calls do nothing.
  if (m_nShmBytes == 0) return;
  XShmDetach(m_pDisplay, &m_shm);
  // Waits until the server has handled the earlier puts and the detach, after which nothing is in
  // flight.
  XSync(m_pDisplay, False);
  shmdt(m_shm.shmaddr);
  m_shm = XShmSegmentInfo{};
  m_nShmBytes = 0;
  m_bShmInFlight = false;
}

bool Presenter::PutShm(Drawable drawable, const Surface& surface, const std::vector<RECT>& aRects) {
  const int n = m_nScale;
  size_t nBytes = 0;
  for (const RECT& r : aRects)
    nBytes += static_cast<size_t>(r.right - r.left) * static_cast<size_t>(r.bottom - r.top) * 4 *
              static_cast<size_t>(n * n);
  // The server may still be reading the last batch. Requests are handled
  // in order, so once anything as late has come back (its completion
  // event, a reply) it is done; only otherwise does a round trip wait.
  if (m_bShmInFlight) {
    // This has to precede EnsureSegment and the copying: writing earlier could change pixels the
    // server has yet to read.
    if (!ServerHasHandled(m_nShmSerial)) XSync(m_pDisplay, False);
    m_bShmInFlight = false;
  }
  if (!EnsureSegment(nBytes)) return false;
  // Rectangles are packed one after another: 10 x 10 and 20 x 5 at factor 1 take bytes 0 to 399
  // and 400 to 799. They must not overlap, as the server reads them after this function may have
  // returned.
  size_t nOffset = 0;
  for (const RECT& r : aRects) {
    const int nWidth = (r.right - r.left) * n;
    const int nHeight = (r.bottom - r.top) * n;
    char* pDst = m_shm.shmaddr + nOffset;
    if (n == 1) {
      for (int y = 0; y < nHeight; ++y)
        std::memcpy(pDst + static_cast<size_t>(y) * nWidth * 4, surface.Row(r.top + y) + r.left,
                    static_cast<size_t>(nWidth) * 4);
    } else {
      EnlargeRect(surface, r, n, reinterpret_cast<std::uint32_t*>(pDst), static_cast<size_t>(nWidth));
    }
    XImage image;
    InitImageHeader(&image, nWidth, nHeight, nWidth, pDst);
    // XShmPutImage finds the segment through obdata and derives the offset from the data pointer.
    // Set after InitImageHeader, which zeroes the field.
    image.obdata = reinterpret_cast<char*>(&m_shm);
    // The completion event (which the event loop reads and ignores) tells
    // Xlib that the put is done, so that the next put need not ask.
    XShmPutImage(m_pDisplay, drawable, m_gc, &image, 0, 0, r.left * n, r.top * n, static_cast<unsigned>(nWidth),
                 static_cast<unsigned>(nHeight), True);
    nOffset += static_cast<size_t>(nWidth) * nHeight * 4;
  }
  // The serial of the latest request made so far, which is no earlier than the last put of this
  // batch.
  m_nShmSerial = NextRequest(m_pDisplay) - 1;
  m_bShmInFlight = true;
  return true;
}

bool Presenter::ServerHasHandled(unsigned long nSerial) const {
  XLockDisplay(m_pDisplay);
  // Serials wrap around; the difference is what counts.
  const bool bDone = static_cast<long>(LastKnownRequestProcessed(m_pDisplay) - nSerial) >= 0;
  XUnlockDisplay(m_pDisplay);
  return bDone;
}

// Enlarges and converts in one pass: target pixel (x, y) takes source pixel (x / n, y / n), so at
// factor 2 columns 0 and 1 both read source column 0.
void Presenter::PutConverted(Drawable drawable, const Surface& surface, const RECT& rc) {
  const int n = m_nScale;
  const int nWidth = (rc.right - rc.left) * n;
  const int nHeight = (rc.bottom - rc.top) * n;
  XImage* pImage = XCreateImage(m_pDisplay, m_pVisual, static_cast<unsigned>(m_nDepth), ZPixmap, 0, nullptr,
                                static_cast<unsigned>(nWidth), static_cast<unsigned>(nHeight), 32, 0);
  if (pImage == nullptr) return;
  // Xlib worked out bytes_per_line, as 0 was passed for it. The buffer comes from malloc because
  // XDestroyImage releases it with free.
  pImage->data = static_cast<char*>(std::malloc(static_cast<size_t>(pImage->bytes_per_line) * nHeight));
  if (pImage->data == nullptr) {
    XDestroyImage(pImage);
    return;
  }
  int aShift[3];
  int aBits[3];
  MaskShift(m_pVisual->red_mask, &aShift[0], &aBits[0]);
  MaskShift(m_pVisual->green_mask, &aShift[1], &aBits[1]);
  MaskShift(m_pVisual->blue_mask, &aShift[2], &aBits[2]);
  for (int y = 0; y < nHeight; ++y) {
    const std::uint32_t* pRow = surface.Row(rc.top + y / n) + rc.left;
    for (int x = 0; x < nWidth; ++x) {
      const std::uint32_t px = pRow[x / n];
      const unsigned aChannel[3] = {(px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF};
      unsigned long nValue = 0;
      for (int c = 0; c < 3; ++c) {
        // Fits 8 bits to the width of the mask: 255 becomes 31 for 5 bits and 1020 for 10 bits.
        const unsigned v = aBits[c] >= 8 ? aChannel[c] << (aBits[c] - 8) : aChannel[c] >> (8 - aBits[c]);
        nValue |= static_cast<unsigned long>(v) << aShift[c];
      }
      // XPutPixel stores the value in the image's own pixel size and byte order, which vary on
      // this path.
      XPutPixel(pImage, x, y, nValue);
    }
  }
  XPutImage(m_pDisplay, drawable, m_gc, pImage, 0, 0, rc.left * n, rc.top * n, static_cast<unsigned>(nWidth),
            static_cast<unsigned>(nHeight));
  // Frees the pixel buffer along with the image structure.
  XDestroyImage(pImage);
}

}  // namespace x11
