// Bit-block transfers between device contexts: BitBlt with any raster
// operation, nearest-neighbour StretchBlt, AlphaBlend and StretchDIBits.
#include "platform/gdi/blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

namespace gdi {

namespace {

// A ternary raster code is an eight-entry truth table in which bits 2, 3, 6 and 7 hold the results
// for a set source bit, and bits 0, 1, 4 and 5 those for a clear one. Shifting by two lines the
// halves up; if they agree, the source has no influence. For 0xCC the halves are 0x33 and 0, so
// the source counts; for 0xF0 both are 0x30, so it does not.
bool UsesSource(std::uint8_t nRop) { return ((nRop >> 2) & 0x33) != (nRop & 0x33); }

// Maps destination column/row i of a stretch of nDst pixels onto the source
// span of nSrc pixels, sampling at pixel centres.
inline int MapNearest(int i, int nSrc, int nDst) {
  // Stretching 2 pixels to 4 gives 0, 0, 1, 1 for i = 0 to 3; shrinking 4 to 2 gives 1 and 3. For
  // i within 0 to nDst - 1 the result stays within 0 to nSrc - 1. nDst must not be zero, and the
  // product is taken in 64 bits so large extents do not overflow it.
  return static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * nSrc) / (2 * static_cast<std::int64_t>(nDst)));
}

}  // namespace

void BlitSurface(DeviceContext& dst, const RECT& rcDst, const Surface& src, int xSrc, int ySrc, int nSrcWidth,
                 int nSrcHeight, std::uint8_t nRop, std::uint32_t nPattern, bool bMirrorX, bool bMirrorY) {
  const int nDstWidth = rcDst.right - rcDst.left;
  const int nDstHeight = rcDst.bottom - rcDst.top;
  if (nDstWidth <= 0 || nDstHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0) return;
  // Mirrored copies take the general, per-pixel path.
  const bool bScaled = nDstWidth != nSrcWidth || nDstHeight != nSrcHeight || bMirrorX || bMirrorY;
  // Only the unscaled path narrows the clip in advance, because it copies runs of pixels without
  // checking each one. With rcDst.left = 10 and xSrc = -3 the clip starts at 13, which reads
  // source column 0. The scaled path tests each row and column instead.
  RECT rcClip = rcDst;
  if (!bScaled) {
    // Leave out what lies beyond the source surface.
    rcClip.left = std::max<LONG>(rcClip.left, rcDst.left - xSrc);
    rcClip.top = std::max<LONG>(rcClip.top, rcDst.top - ySrc);
    rcClip.right = std::min<LONG>(rcClip.right, rcDst.left + (src.m_nWidth - xSrc));
    rcClip.bottom = std::min<LONG>(rcClip.bottom, rcDst.top + (src.m_nHeight - ySrc));
    if (rcClip.left >= rcClip.right || rcClip.top >= rcClip.bottom) return;
  }
  // Copying within one surface may overlap: read from a snapshot.
  const Surface* pSrc = &src;
  Surface snapshot;
  // Rows are written top to bottom, so moving a picture down within its own surface would
  // otherwise overwrite rows before they are read. The test is on the surface alone, so the
  // snapshot is taken even when the two rectangles do not touch.
  if (&src == dst.m_pSurface) {
    snapshot = src;
    pSrc = &snapshot;
  }
  Surface& d = *dst.m_pSurface;
  ForEachVisible(dst, rcClip, [&](const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      std::uint32_t* pOut = d.Row(y);
      if (!bScaled) {
        // The source position is worked out from rcDst, not from r, so the picture stays in place
        // however the visible region cuts it up.
        const std::uint32_t* pIn = pSrc->Row(ySrc + (y - rcDst.top)) + xSrc + (r.left - rcDst.left);
        // 0xCC is the plain source copy, so the row can be moved in one piece. The snapshot above
        // ensures that memcpy does not see overlapping memory.
        if (nRop == 0xCC) {
          std::memcpy(pOut + r.left, pIn, sizeof(std::uint32_t) * static_cast<size_t>(r.right - r.left));
        } else {
          for (LONG x = r.left; x < r.right; ++x) pOut[x] = ApplyRop3(nRop, nPattern, pIn[x - r.left], pOut[x]);
        }
        continue;
      }
      const int nRow = MapNearest(y - rcDst.top, nSrcHeight, nDstHeight);
      // A mirrored axis counts from the far end of the source span: with nSrcHeight = 4, row 0
      // reads 3 and row 3 reads 0.
      const int sy = ySrc + (bMirrorY ? nSrcHeight - 1 - nRow : nRow);
      // Skipping the row leaves the destination pixels untouched, as the narrowed clip does for
      // unscaled copies.
      if (sy < 0 || sy >= pSrc->m_nHeight) continue;
      const std::uint32_t* pIn = pSrc->Row(sy);
      for (LONG x = r.left; x < r.right; ++x) {
        const int nColumn = MapNearest(x - rcDst.left, nSrcWidth, nDstWidth);
        const int sx = xSrc + (bMirrorX ? nSrcWidth - 1 - nColumn : nColumn);
        if (sx < 0 || sx >= pSrc->m_nWidth) continue;
        pOut[x] = nRop == 0xCC ? pIn[sx] : ApplyRop3(nRop, nPattern, pIn[sx], pOut[x]);
      }
    }
  });
}

}  // namespace gdi

using namespace gdi;

namespace {

// The brush is dereferenced without a test, so a DC must have one selected whenever it is drawn
// to; NewDC sees to that with a stock brush. A null brush counts as pattern 0.
std::uint32_t PatternOf(const DeviceContext& dc) {
  return dc.m_pBrush->m_bNull ? 0 : PixelFromColor(dc.m_pBrush->m_crColor);
}

// Mirrors a negative extent into a normal rectangle; tells whether it did.
bool Normalize(int& nPos, int& nExtent) {
  // The starting pixel stays part of the span: nPos = 10 with nExtent = -3 becomes 8 with 3,
  // covering pixels 8, 9 and 10. Zero is left alone for the caller to handle.
  if (nExtent >= 0) return false;
  nPos += nExtent + 1;
  nExtent = -nExtent;
  return true;
}

}  // namespace

BOOL BitBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc, DWORD dwRop) {
  const auto nRop = static_cast<std::uint8_t>(dwRop >> 16);
  // This comes before the handle lookups, so operations that ignore the source work without a
  // valid hdcSrc.
  if (!UsesSource(nRop)) return PatBlt(hdcDest, x, y, nWidth, nHeight, dwRop);
  DeviceContext* pDst = LookupDC(hdcDest);
  DeviceContext* pSrc = LookupDC(hdcSrc);
  if (pDst == nullptr || pSrc == nullptr) return FALSE;
  // Having nothing to draw on, or nothing to draw, counts as success; only a bad handle fails.
  if (pDst->m_pSurface == nullptr || pSrc->m_pSurface == nullptr || nWidth <= 0 || nHeight <= 0) return TRUE;
  const int dx = pDst->SurfaceX(x);
  const int dy = pDst->SurfaceY(y);
  // Reject a copy that misses the visible area before anything else: most
  // blits of a clipped repaint do.
  const RECT rcDst{dx, dy, dx + nWidth, dy + nHeight};
  if (!pDst->m_rgnVisible.Overlaps(rcDst)) return TRUE;
  BlitSurface(*pDst, rcDst, *pSrc->m_pSurface, pSrc->SurfaceX(xSrc), pSrc->SurfaceY(ySrc), nWidth, nHeight, nRop,
              PatternOf(*pDst));
  return TRUE;
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int nDestWidth, int nDestHeight, HDC hdcSrc, int xSrc, int ySrc,
                int nSrcWidth, int nSrcHeight, DWORD dwRop) {
  const auto nRop = static_cast<std::uint8_t>(dwRop >> 16);
  if (!UsesSource(nRop)) return PatBlt(hdcDest, xDest, yDest, nDestWidth, nDestHeight, dwRop);
  DeviceContext* pDst = LookupDC(hdcDest);
  DeviceContext* pSrc = LookupDC(hdcSrc);
  if (pDst == nullptr || pSrc == nullptr) return FALSE;
  if (pDst->m_pSurface == nullptr || pSrc->m_pSurface == nullptr) return TRUE;
  // Both calls run, since != does not short-circuit, and both spans must be normalized before they
  // are used below. Flipping source and destination alike cancels out, so the copy is mirrored
  // only when exactly one extent was negative.
  const bool bMirrorX = Normalize(xDest, nDestWidth) != Normalize(xSrc, nSrcWidth);
  const bool bMirrorY = Normalize(yDest, nDestHeight) != Normalize(ySrc, nSrcHeight);
  if (nDestWidth == 0 || nDestHeight == 0 || nSrcWidth == 0 || nSrcHeight == 0) return TRUE;
  const int dx = pDst->SurfaceX(xDest);
  const int dy = pDst->SurfaceY(yDest);
  const RECT rcDst{dx, dy, dx + nDestWidth, dy + nDestHeight};
  if (!pDst->m_rgnVisible.Overlaps(rcDst)) return TRUE;
  // Taken after Normalize, so this is the left or top edge of the source span even for a negative
  // extent.
  const int sx = pSrc->SurfaceX(xSrc);
  const int sy = pSrc->SurfaceY(ySrc);
  BlitSurface(*pDst, rcDst, *pSrc->m_pSurface, sx, sy, nSrcWidth, nSrcHeight, nRop, PatternOf(*pDst), bMirrorX,
              bMirrorY);
  return TRUE;
}

BOOL AlphaBlend(HDC hdcDest, int xDest, int yDest, int nDestWidth, int nDestHeight, HDC hdcSrc, int xSrc, int ySrc,
                int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend) {
  DeviceContext* pDst = LookupDC(hdcDest);
  DeviceContext* pSrc = LookupDC(hdcSrc);
  if (pDst == nullptr || pSrc == nullptr || blend.BlendOp != AC_SRC_OVER) return FALSE;
  if (nDestWidth < 0 || nDestHeight < 0 || nSrcWidth < 0 || nSrcHeight < 0) return FALSE;
  if (pDst->m_pSurface == nullptr || pSrc->m_pSurface == nullptr) return TRUE;
  if (nDestWidth == 0 || nDestHeight == 0 || nSrcWidth == 0 || nSrcHeight == 0) return TRUE;
  const Surface& s = *pSrc->m_pSurface;
  const int sx0 = pSrc->SurfaceX(xSrc);
  const int sy0 = pSrc->SurfaceY(ySrc);
  // The source rectangle has to lie wholly inside its surface. The loop below relies on this:
  // MapNearest stays within the span, so no row or column is tested there.
  if (sx0 < 0 || sy0 < 0 || sx0 + nSrcWidth > s.m_nWidth || sy0 + nSrcHeight > s.m_nHeight) return FALSE;
  const int dx = pDst->SurfaceX(xDest);
  const int dy = pDst->SurfaceY(yDest);
  const RECT rcDst{dx, dy, dx + nDestWidth, dy + nDestHeight};
  const std::uint32_t ca = blend.SourceConstantAlpha;
  const bool bPerPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  Surface& d = *pDst->m_pSurface;
  ForEachVisible(*pDst, rcDst, [&](const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      const std::uint32_t* pIn = s.Row(sy0 + MapNearest(y - dy, nSrcHeight, nDestHeight));
      std::uint32_t* pOut = d.Row(y);
      for (LONG x = r.left; x < r.right; ++x) {
        const std::uint32_t sp = pIn[sx0 + MapNearest(x - dx, nSrcWidth, nDestWidth)];
        const std::uint32_t dp = pOut[x];
        std::uint32_t out = 0;
        // Only the three colour channels are blended; the top byte of the result stays 0.
        for (int shift = 0; shift < 24; shift += 8) {
          const std::uint32_t sc = (sp >> shift) & 0xFF;
          const std::uint32_t dc = (dp >> shift) & 0xFF;
          std::uint32_t v;
          if (bPerPixel) {
            // Premultiplied source: d = s*ca + d*(1 - sa*ca).
            const std::uint32_t sa = ((sp >> 24) * ca + 127) / 255;
            // Adding 127 before dividing by 255 rounds to nearest. With ca = 255, sa = 128, sc =
            // 100 and dc = 50 the terms are 100 and 25, giving 125.
            v = (sc * ca + 127) / 255 + (dc * (255 - sa) + 127) / 255;
          } else {
            v = (sc * ca + dc * (255 - ca) + 127) / 255;
          }
          // In the per-pixel case a colour larger than its alpha allows can push the sum past 255,
          // and the excess would spill into the next channel.
          out |= std::min<std::uint32_t>(v, 255) << shift;
        }
        pOut[x] = out;
      }
    }
  });
  return TRUE;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight, const void* pBits, const BITMAPINFO* pInfo, UINT /*nUsage*/,
                  DWORD dwRop) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pBits == nullptr || pInfo == nullptr) return 0;
  const BITMAPINFOHEADER& h = pInfo->bmiHeader;
  if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB) return 0;
  // INT32_MIN is refused because it has no positive counterpart for the negation below.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return 0;
  if (h.biWidth > kMaxSurfaceSide || h.biHeight > kMaxSurfaceSide || h.biHeight < -kMaxSurfaceSide) return 0;
  if (nSrcWidth <= 0 || nSrcHeight <= 0 || nDestWidth <= 0 || nDestHeight <= 0) return 0;
  const int nWidth = h.biWidth;
  const int nHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const bool bBottomUp = h.biHeight > 0;
  if (xSrc < 0 || ySrc < 0 || xSrc + nSrcWidth > nWidth || ySrc + nSrcHeight > nHeight) return 0;
  // Rows are padded to 32 bits: 5 pixels of 24 bits take 15 bytes and occupy 16. pBits must hold
  // nHeight such rows, as its length is not passed in.
  const size_t nRowBytes = ((static_cast<size_t>(nWidth) * h.biBitCount + 31) / 32) * 4;
  // The wanted rectangle is unpacked into a top-down surface of its own, so BlitSurface can treat
  // it like any other source, starting at 0, 0.
  Surface part(nSrcWidth, nSrcHeight, 0);
  const auto* pBytes = static_cast<const BYTE*>(pBits);
  for (int j = 0; j < nSrcHeight; ++j) {
    // ySrc counts from the top of the picture.
    const int nRow = ySrc + j;
    // In a bottom-up picture the top row is stored last: with nHeight = 10, row 0 is found at
    // stored row 9.
    const BYTE* pRow = pBytes + nRowBytes * static_cast<size_t>(bBottomUp ? nHeight - 1 - nRow : nRow);
    std::uint32_t* pOut = part.Row(j);
    for (int i = 0; i < nSrcWidth; ++i) {
      const BYTE* q = pRow + static_cast<size_t>(xSrc + i) * (h.biBitCount / 8);
      // Bytes are stored blue, green, red. The fourth byte of a 32-bit pixel is ignored.
      pOut[i] = static_cast<std::uint32_t>(q[0]) | (static_cast<std::uint32_t>(q[1]) << 8) |
                (static_cast<std::uint32_t>(q[2]) << 16);
    }
  }
  if (pDC->m_pSurface == nullptr) return nSrcHeight;
  const int dx = pDC->SurfaceX(xDest);
  const int dy = pDC->SurfaceY(yDest);
  BlitSurface(*pDC, RECT{dx, dy, dx + nDestWidth, dy + nDestHeight}, part, 0, 0, nSrcWidth, nSrcHeight,
              static_cast<std::uint8_t>(dwRop >> 16), PatternOf(*pDC));
  return nSrcHeight;
}
