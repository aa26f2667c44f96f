/*
 * Does arithmetic on rectangles, plus a rounding MulDiv. A null pointer makes the rectangle
 * functions return FALSE without writing anything, except IsRectEmpty, for which null counts as
 * empty. The functions that combine two rectangles share one test for emptiness and write an
 * all-zero rectangle when nothing is left. They finish reading the sources before they store the
 * result, so the destination may be one of the sources. No state is kept between calls.
 */
#include "platform/core/rect_ops.h"

#include <algorithm>
#include <cstdint>

namespace {
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
}  // namespace

BOOL SetRect(RECT* pRect, int nLeft, int nTop, int nRight, int nBottom) {
  if (pRect == nullptr) return FALSE;
  *pRect = RECT{nLeft, nTop, nRight, nBottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* pRect) { return SetRect(pRect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* pDest, const RECT* pSrc) {
  if (pDest == nullptr || pSrc == nullptr) return FALSE;
  *pDest = *pSrc;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* pRect) { return pRect == nullptr || Empty(*pRect) ? TRUE : FALSE; }

BOOL PtInRect(const RECT* pRect, POINT pt) {
  if (pRect == nullptr) return FALSE;
  return pt.x >= pRect->left && pt.x < pRect->right && pt.y >= pRect->top && pt.y < pRect->bottom ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* pA, const RECT* pB) {
  if (pA == nullptr || pB == nullptr) return FALSE;
  return pA->left == pB->left && pA->top == pB->top && pA->right == pB->right && pA->bottom == pB->bottom ? TRUE
                                                                                                          : FALSE;
}

BOOL InflateRect(RECT* pRect, int dx, int dy) {
  if (pRect == nullptr) return FALSE;
  // Negative amounts shrink, and nothing stops the sides from crossing: {0, 0, 4, 4} by -3 gives
  // {3, 3, 1, 1}, which counts as empty.
  pRect->left -= dx;
  pRect->right += dx;
  pRect->top -= dy;
  pRect->bottom += dy;
  return TRUE;
}

BOOL OffsetRect(RECT* pRect, int dx, int dy) {
  if (pRect == nullptr) return FALSE;
  pRect->left += dx;
  pRect->right += dx;
  pRect->top += dy;
  pRect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(RECT* pDest, const RECT* pA, const RECT* pB) {
  if (pDest == nullptr || pA == nullptr || pB == nullptr) return FALSE;
  const RECT r{std::max(pA->left, pB->left), std::max(pA->top, pB->top), std::min(pA->right, pB->right),
               std::min(pA->bottom, pB->bottom)};
  if (Empty(*pA) || Empty(*pB) || Empty(r)) {
    *pDest = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *pDest = r;
  return TRUE;
}

BOOL UnionRect(RECT* pDest, const RECT* pA, const RECT* pB) {
  if (pDest == nullptr || pA == nullptr || pB == nullptr) return FALSE;
  const bool bA = !Empty(*pA);
  const bool bB = !Empty(*pB);
  if (!bA && !bB) {
    *pDest = RECT{0, 0, 0, 0};
    return FALSE;
  }
  // An empty source is left out so that its corners don't stretch the result.
  if (!bA) {
    *pDest = *pB;
  } else if (!bB) {
    *pDest = *pA;
  } else {
    *pDest = RECT{std::min(pA->left, pB->left), std::min(pA->top, pB->top), std::max(pA->right, pB->right),
                  std::max(pA->bottom, pB->bottom)};
  }
  return TRUE;
}

BOOL SubtractRect(RECT* pDest, const RECT* pA, const RECT* pB) {
  if (pDest == nullptr || pA == nullptr || pB == nullptr) return FALSE;
  RECT r = *pA;
  RECT x;
  // The cut must span the full height or width and touch a side: from {0, 0, 100, 50}, a cut of
  // {0, 0, 30, 50} leaves {30, 0, 100, 50}, but {40, 0, 60, 50} changes nothing.
  if (IntersectRect(&x, pA, pB)) {
    // Only a cut that leaves a rectangle changes the result.
    if (x.top == r.top && x.bottom == r.bottom) {
      if (x.left == r.left) r.left = x.right;
      else if (x.right == r.right) r.right = x.left;
    } else if (x.left == r.left && x.right == r.right) {
      if (x.top == r.top) r.top = x.bottom;
      else if (x.bottom == r.bottom) r.bottom = x.top;
    }
  }
  if (Empty(r)) {
    *pDest = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *pDest = r;
  return TRUE;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The 64-bit product can't overflow. For -1 * 1 / 2 the quotient is 0 with remainder -1; the
  // sign of the rounding step comes from n and c, as 0 has none, and gives -1.
  const std::int64_t n = static_cast<std::int64_t>(a) * b;
  std::int64_t q = n / c;
  const std::int64_t r = n % c;
  // Round halves away from zero.
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -static_cast<std::int64_t>(c) : c)) q += ((n < 0) != (c < 0)) ? -1 : 1;
  // A result beyond int gives -1 too, so -1 doesn't by itself show an error.
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}
