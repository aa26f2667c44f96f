// Nearest-neighbour enlargement of surface pixels by an integer factor, for
// the presenter on high-density screens: every pixel becomes an n x n
// block. Writing the enlarged pixels is most of the client's part of a
// scaled present (four to sixteen times the bytes of the surface), so rows
// are built with 16-byte stores where the processor has them and copied.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/win_types.h"
#include "platform/gdi/surface.h"

namespace x11 {

// Each of nWidth pixels at pSrc n times at pDst.
void EnlargeRow(const std::uint32_t* pSrc, int nWidth, int n, std::uint32_t* pDst);

// The pixels of rc (inside the surface) as n x n blocks at pDst, whose rows
// are nDstStride pixels apart; pDst receives (rc width * n) x (rc height * n)
// pixels.
void EnlargeRect(const Surface& surface, const RECT& rc, int n, std::uint32_t* pDst, size_t nDstStride);

}  // namespace x11
