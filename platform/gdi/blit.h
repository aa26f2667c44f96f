// The transfer loop behind BitBlt, StretchBlt, DrawState and DrawIcon.
// Internal to the GDI.
#pragma once

#include <cstdint>

#include "platform/gdi/device_context.h"

namespace gdi {

// Copies the source rectangle (xSrc, ySrc, nSrcWidth x nSrcHeight) of src
// onto rcDst (surface coordinates of dst) through a ternary raster
// operation, scaling nearest-neighbour when the sizes differ. Clipped to
// dst's visible region; source pixels outside src leave the destination
// as it is. bMirrorX/bMirrorY read the source right to left / bottom up.
void BlitSurface(DeviceContext& dst, const RECT& rcDst, const Surface& src, int xSrc, int ySrc, int nSrcWidth,
                 int nSrcHeight, std::uint8_t nRop, std::uint32_t nPattern, bool bMirrorX = false,
                 bool bMirrorY = false);

}  // namespace gdi
