// Drawing of straight-alpha pixel blocks that live outside the GDI (decoded
// pictures): scaled to a destination rectangle and blended over what the
// device context holds.
#pragma once

#include <cstdint>

#include "platform/base/win_types.h"

// Draws nWidth x nHeight pixels (0xAARRGGBB, alpha not premultiplied, rows
// nStride pixels apart, top row first) onto the logical rectangle at
// (xDest, yDest) of nDestWidth x nDestHeight, scaling nearest-neighbour and
// blending source-over: alpha 255 replaces the destination, 0 leaves it.
// Clipped like every other output of the DC. FALSE for an unknown DC, no
// pixels or a size that is not positive.
BOOL BlendPixels(HDC hdc, int xDest, int yDest, int nDestWidth, int nDestHeight, const std::uint32_t* pPixels,
                 int nWidth, int nHeight, int nStride);
