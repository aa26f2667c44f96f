/*
 * Combines pixels by raster operation codes and applies them to the visible part of a device
 * context. ApplyRop3 and ApplyRop2 work on single values, all bits at once; the other functions
 * run over the clipped area and write the results. None of them tests m_pSurface, so callers must
 * pass a context that has a surface.
 */
#include "platform/gdi/raster.h"

#include <algorithm>

namespace gdi {

std::uint32_t ApplyRop3(std::uint8_t nRop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (nRop) {
    case 0x00:
      return 0;
    case 0xFF:
      return 0x00FFFFFF;
    case 0xCC:
      return s;
    case 0xF0:
      return p;
    case 0xBB:
      return (d | ~s) & 0x00FFFFFF;
    case 0x88:
      return d & s;
    case 0xEE:
      return d | s;
    case 0x66:
      return d ^ s;
    case 0x33:
      return ~s & 0x00FFFFFF;
    case 0x55:
      return ~d & 0x00FFFFFF;
    case 0xAA:
      return d;
    default:
      break;
  }
  // Bit i of the code is the result for pattern, source and destination
  // bits (i >> 2, i >> 1, i) & 1.
  std::uint32_t r = 0;
  // Code 0x5A has bits 1, 3, 4 and 6 set; their terms join to pattern XOR destination, whatever
  // the source is.
  for (int i = 0; i < 8; ++i) {
    if (((nRop >> i) & 1) == 0) continue;
    const std::uint32_t mp = (i & 4) ? p : ~p;
    const std::uint32_t ms = (i & 2) ? s : ~s;
    const std::uint32_t md = (i & 1) ? d : ~d;
    r |= mp & ms & md;
  }
  // The complements set the top byte, so it is cleared here.
  return r & 0x00FFFFFF;
}

std::uint32_t ApplyRop2(int nMode, std::uint32_t p, std::uint32_t d) {
  if (nMode == R2_COPYPEN) return p;
  // Modes count from 1: R2_XORPEN is 7, giving code 6, whose bits 1 and 2 yield pen XOR
  // destination.
  const int nCode = nMode - 1;
  // Bit i of the code is the result for pen and destination bits
  // (i >> 1, i) & 1.
  std::uint32_t r = 0;
  for (int i = 0; i < 4; ++i) {
    if (((nCode >> i) & 1) == 0) continue;
    const std::uint32_t mp = (i & 2) ? p : ~p;
    const std::uint32_t md = (i & 1) ? d : ~d;
    r |= mp & md;
  }
  return r & 0x00FFFFFF;
}

void FillSurfaceRect(DeviceContext& dc, const RECT& rcSurface, std::uint32_t px) {
  Surface* pSurface = dc.m_pSurface;
  ForEachVisible(dc, rcSurface, [&](const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      std::uint32_t* pRow = pSurface->Row(y);
      std::fill(pRow + r.left, pRow + r.right, px);
    }
  });
}

void RopSurfaceRect(DeviceContext& dc, const RECT& rcSurface, std::uint8_t nRop, std::uint32_t nPattern) {
  Surface* pSurface = dc.m_pSurface;
  ForEachVisible(dc, rcSurface, [&](const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      std::uint32_t* pRow = pSurface->Row(y);
      // The source is passed as 0, so this suits codes that depend only on pattern and
      // destination.
      for (LONG x = r.left; x < r.right; ++x) pRow[x] = ApplyRop3(nRop, nPattern, 0, pRow[x]);
    }
  });
}

void PlotPenPixel(DeviceContext& dc, int sx, int sy, std::uint32_t nPen) {
  // Bypasses ForEachVisible, so it must do its own clipping before touching the row.
  if (!dc.m_rgnVisible.Contains(sx, sy)) return;
  std::uint32_t& d = dc.m_pSurface->Row(sy)[sx];
  d = ApplyRop2(dc.m_nRop2, nPen, d);
}

}  // namespace gdi
