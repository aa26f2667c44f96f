// Pixel-level helpers shared by the drawing operations: raster-operation
// evaluation and clipped fills on a DC's surface. Internal to the GDI.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/gdi/device_context.h"

namespace gdi {

// The ternary raster operation (the code's bits 16..23) applied bitwise to
// pattern, source and destination pixels.
std::uint32_t ApplyRop3(std::uint8_t nRop, std::uint32_t p, std::uint32_t s, std::uint32_t d);
// A binary pen mix (R2_BLACK .. R2_WHITE) of pen and destination.
std::uint32_t ApplyRop2(int nMode, std::uint32_t p, std::uint32_t d);

// Fills a surface rectangle, clipped to the DC's visible region.
void FillSurfaceRect(DeviceContext& dc, const RECT& rcSurface, std::uint32_t px);
// Applies a pattern-only/destination-only raster operation to a surface
// rectangle (PatBlt), clipped.
void RopSurfaceRect(DeviceContext& dc, const RECT& rcSurface, std::uint8_t nRop, std::uint32_t nPattern);
// Sets one surface pixel through the DC's pen mix, if visible.
void PlotPenPixel(DeviceContext& dc, int sx, int sy, std::uint32_t nPen);

inline RECT NormalizedRect(const RECT& rc) {
  RECT r = rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

}  // namespace gdi
