// Puts a window's surface pixels on its X window, only the rectangles that
// changed. Surfaces are 0x00RRGGBB words, which is the layout of the usual
// 24-bit TrueColor visual: then XPutImage sends them straight from the
// surface, or, for large areas and when the server offers MIT-SHM, they go
// through a shared memory segment (XShmPutImage) without a copy through the
// socket. Other visuals convert pixel by pixel. With a scale factor above 1
// every surface pixel becomes a factor x factor block on the drawable.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/gdi/surface.h"

namespace x11 {

class Presenter {
 public:
  Presenter(Display* pDisplay, int nScreen);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Screen pixels per surface pixel in each direction (1 to kMaxScale).
  void SetScale(int nFactor);
  int GetScale() const { return m_nScale; }
  // Rectangles in surface coordinates; those outside the surface are cut.
  // Any thread (windows of several threads share the segment).
  void Put(Drawable drawable, const Surface& surface, const std::vector<RECT>& aRects);
  bool UsesShm() const { return m_bShm; }
  bool IsDirectFormat() const { return m_bDirect; }
  // Rectangles of at least this many screen pixels go through shared memory.
  void SetShmThreshold(size_t nPixels) { m_nShmThreshold = nPixels; }
  // Turns shared memory off (tests compare both paths).
  void DisableShm();

 private:
  void PutDirect(Drawable drawable, const Surface& surface, const RECT& rc);
  bool PutShm(Drawable drawable, const Surface& surface, const std::vector<RECT>& aRects);
  void PutConverted(Drawable drawable, const Surface& surface, const RECT& rc);
  void PutScaled(Drawable drawable, const Surface& surface, const RECT& rc);
  bool EnsureSegment(size_t nBytes);
  void ReleaseSegment();
  void InitImageHeader(XImage* pImage, int nWidth, int nHeight, int nStride, char* pData) const;
  // Whether the server is known to have handled the request nSerial.
  bool ServerHasHandled(unsigned long nSerial) const;

  std::mutex m_mutex;
  Display* m_pDisplay;
  Visual* m_pVisual;
  int m_nDepth;
  GC m_gc;
  bool m_bDirect = false;
  bool m_bShm = false;
  int m_nScale = 1;
  std::vector<std::uint32_t> m_aScaled;  // a scaled rectangle on its way out
  // Below this XPutImage costs no more; above it the copy through the
  // socket does.
  size_t m_nShmThreshold = 4096;
  XShmSegmentInfo m_shm{};
  size_t m_nShmBytes = 0;
  bool m_bShmInFlight = false;  // the server may still read the segment
  unsigned long m_nShmSerial = 0;  // the last request that reads it
};

}  // namespace x11
