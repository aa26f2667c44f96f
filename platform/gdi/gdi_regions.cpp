// Region objects: handles around Region, for clipping and CombineRgn.
#include <algorithm>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

using namespace gdi;

namespace {

// Emptiness is tested first, so an empty region reports NULLREGION whatever IsRect says of it.
int Complexity(const Region& rgn) {
  if (rgn.IsEmpty()) return NULLREGION;
  return rgn.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// Corners 10, 20, 5, 8 are stored as left 5, top 8, right 10, bottom 20. The handle table owns the
// new object until DeleteObject.
HRGN CreateRectRgn(int nLeft, int nTop, int nRight, int nBottom) {
  auto p = std::make_unique<RegionObject>();
  // Windows accepts the corners in either order.
  p->m_rgn.SetRect(RECT{std::min(nLeft, nRight), std::min(nTop, nBottom), std::max(nLeft, nRight),
                        std::max(nTop, nBottom)});
  return reinterpret_cast<HRGN>(Register(std::move(p)));
}

HRGN CreateRectRgnIndirect(const RECT* pRect) {
  if (pRect == nullptr) return nullptr;
  return CreateRectRgn(pRect->left, pRect->top, pRect->right, pRect->bottom);
}

// Replaces the shape inside the existing object, so the handle stays the same.
BOOL SetRectRgn(HRGN hRgn, int nLeft, int nTop, int nRight, int nBottom) {
  RegionObject* p = LookupRegion(hRgn);
  if (p == nullptr) return FALSE;
  p->m_rgn.SetRect(RECT{std::min(nLeft, nRight), std::min(nTop, nBottom), std::max(nLeft, nRight),
                        std::max(nTop, nBottom)});
  return TRUE;
}

int CombineRgn(HRGN hDest, HRGN hSrc1, HRGN hSrc2, int nMode) {
  RegionObject* pDest = LookupRegion(hDest);
  RegionObject* pSrc1 = LookupRegion(hSrc1);
  if (pDest == nullptr || pSrc1 == nullptr) return ERROR;
  // Handled before hSrc2 is looked up, so a copy works with a null second source.
  if (nMode == RGN_COPY) {
    pDest->m_rgn = pSrc1->m_rgn;
    return Complexity(pDest->m_rgn);
  }
  RegionObject* pSrc2 = LookupRegion(hSrc2);
  if (pSrc2 == nullptr) return ERROR;
  // Working on a copy lets hDest be the same handle as a source, and leaves the destination
  // untouched when the mode is unknown.
  Region result = pSrc1->m_rgn;
  switch (nMode) {
    case RGN_AND:
      result.Intersect(pSrc2->m_rgn);
      break;
    case RGN_OR:
      result.Union(pSrc2->m_rgn);
      break;
    case RGN_XOR:
      result.Xor(pSrc2->m_rgn);
      break;
    case RGN_DIFF:
      // The one mode where the order of the sources matters: the second is cut out of the first.
      result.Subtract(pSrc2->m_rgn);
      break;
    default:
      return ERROR;
  }
  pDest->m_rgn = std::move(result);
  return Complexity(pDest->m_rgn);
}

int OffsetRgn(HRGN hRgn, int dx, int dy) {
  RegionObject* p = LookupRegion(hRgn);
  if (p == nullptr) return ERROR;
  p->m_rgn.Offset(dx, dy);
  return Complexity(p->m_rgn);
}

int GetRgnBox(HRGN hRgn, RECT* pRect) {
  RegionObject* p = LookupRegion(hRgn);
  if (p == nullptr || pRect == nullptr) return ERROR;
  *pRect = p->m_rgn.Bounds();
  return Complexity(p->m_rgn);
}

BOOL PtInRegion(HRGN hRgn, int x, int y) {
  RegionObject* p = LookupRegion(hRgn);
  return (p != nullptr && p->m_rgn.Contains(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN hRgn, const RECT* pRect) {
  RegionObject* p = LookupRegion(hRgn);
  return (p != nullptr && pRect != nullptr && p->m_rgn.Overlaps(*pRect)) ? TRUE : FALSE;
}

// Fills the region one rectangle at a time. An empty region succeeds without drawing; if a fill
// fails, the rectangles before it stay painted.
BOOL FillRgn(HDC hdc, HRGN hRgn, HBRUSH hBrush) {
  RegionObject* p = LookupRegion(hRgn);
  if (p == nullptr) return FALSE;
  for (const RECT& rc : p->m_rgn.Rects()) {
    if (!FillRect(hdc, &rc, hBrush)) return FALSE;
  }
  return TRUE;
}
