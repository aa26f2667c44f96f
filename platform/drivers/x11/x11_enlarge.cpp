#include "platform/drivers/x11/x11_enlarge.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace x11 {
namespace {

void EnlargeRowPlain(const std::uint32_t* pSrc, int nWidth, int n, std::uint32_t* pDst) {
  for (int x = 0; x < nWidth; ++x)
    for (int k = 0; k < n; ++k) pDst[static_cast<size_t>(x) * n + k] = pSrc[x];
}

}  // namespace

void EnlargeRow(const std::uint32_t* pSrc, int nWidth, int n, std::uint32_t* pDst) {
  int x = 0;
#if defined(__SSE2__)
  // Four source pixels a b c d at a time, as n 16-byte stores.
  auto store = [](std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
  if (n == 2) {
    for (; x + 4 <= nWidth; x += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + x));
      std::uint32_t* p = pDst + static_cast<size_t>(x) * 2;
      store(p, _mm_unpacklo_epi32(v, v));      // a a b b
      store(p + 4, _mm_unpackhi_epi32(v, v));  // c c d d
    }
  } else if (n == 3) {
    for (; x + 4 <= nWidth; x += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + x));
      std::uint32_t* p = pDst + static_cast<size_t>(x) * 3;
      store(p, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 0, 0)));      // a a a b
      store(p + 4, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 1, 1)));  // b b c c
      store(p + 8, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 2)));  // c d d d
    }
  } else if (n == 4) {
    for (; x + 4 <= nWidth; x += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + x));
      std::uint32_t* p = pDst + static_cast<size_t>(x) * 4;
      store(p, _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 0, 0, 0)));
      store(p + 4, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1)));
      store(p + 8, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 2, 2)));
      store(p + 12, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3)));
    }
  }
#endif
  EnlargeRowPlain(pSrc + x, nWidth - x, n, pDst + static_cast<size_t>(x) * n);
}

void EnlargeRect(const Surface& surface, const RECT& rc, int n, std::uint32_t* pDst, size_t nDstStride) {
  const int nWidth = rc.right - rc.left;
  if (nWidth <= 0 || n <= 0) return;
  const size_t nRowBytes = static_cast<size_t>(nWidth) * static_cast<size_t>(n) * 4;
  for (int y = rc.top; y < rc.bottom; ++y) {
    // The row is built once; its copies come from the cache.
    std::uint32_t* pRow = pDst + static_cast<size_t>(y - rc.top) * static_cast<size_t>(n) * nDstStride;
    EnlargeRow(surface.Row(y) + rc.left, nWidth, n, pRow);
    for (int k = 1; k < n; ++k) std::memcpy(pRow + static_cast<size_t>(k) * nDstStride, pRow, nRowBytes);
  }
}

}  // namespace x11
