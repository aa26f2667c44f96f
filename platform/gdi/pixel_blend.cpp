/*
 * Blends a caller's block of alpha pixels into the surface of a device context, stretching it when
 * the sizes differ. BlendPixels checks its input and places the rectangle on the surface, then
 * walks the visible parts of it. For each pixel MapNearest finds the source position if scaling is
 * needed, and Blend mixes the colours using Div255.
 */
#include "platform/gdi/pixel_blend.h"

#include <vector>

#include "platform/gdi/device_context.h"

namespace {

// The destination index i of nDst pixels mapped onto nSrc pixels, sampled at
// pixel centres as the GDI's stretches do.
inline int MapNearest(int i, int nSrc, int nDst) {
  // Enlarging 2 pixels to 4 reads 0, 0, 1, 1; shrinking 4 to 2 reads 1 and 3.
  return static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * nSrc) / (2 * static_cast<std::int64_t>(nDst)));
}

// x / 255 rounded, for x in 0..255*255.
inline std::uint32_t Div255(std::uint32_t x) {
  x += 128;
  // Divides without a division: 127 gives 0, 128 gives 1 and 65025 gives 255.
  return (x + (x >> 8)) >> 8;
}

inline std::uint32_t Blend(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t a = src >> 24;
  if (a == 255) return src & 0x00FFFFFFu;
  // Returns the destination untouched, top byte included, whereas the other paths clear that byte.
  if (a == 0) return dst;
  const std::uint32_t na = 255 - a;
  const std::uint32_t r = Div255(((src >> 16) & 0xFF) * a + ((dst >> 16) & 0xFF) * na);
  const std::uint32_t g = Div255(((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * na);
  const std::uint32_t b = Div255((src & 0xFF) * a + (dst & 0xFF) * na);
  return (r << 16) | (g << 8) | b;
}

}  // namespace

BOOL BlendPixels(HDC hdc, int xDest, int yDest, int nDestWidth, int nDestHeight, const std::uint32_t* pPixels,
                 int nWidth, int nHeight, int nStride) {
  gdi::DeviceContext* pDC = gdi::LookupDC(hdc);
  if (pDC == nullptr || pPixels == nullptr || nWidth <= 0 || nHeight <= 0 || nStride < nWidth ||
      nDestWidth <= 0 || nDestHeight <= 0) {
    return FALSE;
  }
  if (pDC->m_pSurface == nullptr) return TRUE;
  Surface& d = *pDC->m_pSurface;
  const RECT rcDst{pDC->SurfaceX(xDest), pDC->SurfaceY(yDest), pDC->SurfaceX(xDest) + nDestWidth,
                   pDC->SurfaceY(yDest) + nDestHeight};
  const bool bScaled = nDestWidth != nWidth || nDestHeight != nHeight;
  // Column map of the scaled case, built once for the whole rectangle.
  std::vector<int> aColumns;
  // Unscaled drawing leaves the map empty and indexes the source directly.
  if (bScaled) {
    aColumns.resize(static_cast<size_t>(nDestWidth));
    for (int i = 0; i < nDestWidth; ++i) aColumns[static_cast<size_t>(i)] = MapNearest(i, nWidth, nDestWidth);
  }
  gdi::ForEachVisible(*pDC, rcDst, [&](const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      const int ySrc = bScaled ? MapNearest(static_cast<int>(y - rcDst.top), nHeight, nDestHeight)
                               : static_cast<int>(y - rcDst.top);
      // Source offsets count from the unclipped rectangle, so a clipped part still shows its own
      // piece of the picture. Widening to size_t first keeps the product from overflowing int.
      const std::uint32_t* pIn = pPixels + static_cast<size_t>(ySrc) * static_cast<size_t>(nStride);
      std::uint32_t* pOut = d.Row(static_cast<int>(y));
      if (bScaled) {
        for (LONG x = r.left; x < r.right; ++x) {
          pOut[x] = Blend(pIn[aColumns[static_cast<size_t>(x - rcDst.left)]], pOut[x]);
        }
      } else {
        for (LONG x = r.left; x < r.right; ++x) pOut[x] = Blend(pIn[x - rcDst.left], pOut[x]);
      }
    }
  });
  return TRUE;
}
