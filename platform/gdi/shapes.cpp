// Rectangles, lines, polygons, ellipses, flood fills and single pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

using namespace gdi;

namespace {

// FillRect also takes a system colour index + 1 in place of a brush.
bool BrushColor(HBRUSH hBrush, bool& bNull, std::uint32_t& px) {
  const auto nValue = reinterpret_cast<std::uintptr_t>(hBrush);
  if (nValue >= 1 && nValue <= 32) {
    bNull = false;
    px = PixelFromColor(GetSysColor(static_cast<int>(nValue) - 1));
    return true;
  }
  BrushObject* pBrush = LookupBrush(hBrush);
  if (pBrush == nullptr) return false;
  // A null brush counts as success with bNull set, so callers can report success and draw nothing;
  // only a failed lookup returns false.
  bNull = pBrush->m_bNull;
  px = PixelFromColor(pBrush->m_crColor);
  return true;
}

bool HasSurface(const DeviceContext* pDC) { return pDC != nullptr && pDC->m_pSurface != nullptr; }

// Plots the pen at a surface point: one pixel, or for wide pens a square of
// the pen's width centred on it.
void PlotPen(DeviceContext& dc, int sx, int sy, std::uint32_t nPen) {
  const int w = dc.m_pPen->m_nWidth;
  if (w <= 1) {
    PlotPenPixel(dc, sx, sy, nPen);
    return;
  }
  // An even width has no middle pixel, so the extra one goes right and down: width 4 gives h = 1
  // and covers sx - 1 to sx + 2.
  const int h = (w - 1) / 2;
  // A plain copy does not depend on the destination, so the square can go out as one fill; other
  // mixes go pixel by pixel through PlotPenPixel.
  if (dc.m_nRop2 == R2_COPYPEN) {
    FillSurfaceRect(dc, RECT{sx - h, sy - h, sx - h + w, sy - h + w}, nPen);
    return;
  }
  for (int y = sy - h; y < sy - h + w; ++y) {
    for (int x = sx - h; x < sx - h + w; ++x) PlotPenPixel(dc, x, y, nPen);
  }
}

// Draws the pen from (x0, y0) to (x1, y1) in surface coordinates. The last
// point is left out for thin pens, as Windows draws lines; steps follow the
// true line rounded to the nearest pixel, ties towards the start.
void DrawSegment(DeviceContext& dc, int x0, int y0, int x1, int y1) {
  if (dc.m_pPen->IsNull()) return;
  const std::uint32_t nPen = PixelFromColor(dc.m_pPen->m_crColor);
  const bool bWide = dc.m_pPen->m_nWidth > 1;
  // Widened to 64 bits before subtracting, since the distance between two int coordinates may not
  // fit in an int, and 2 * i * dy below grows larger still.
  const std::int64_t dx = std::abs(static_cast<std::int64_t>(x1) - x0);
  const std::int64_t dy = std::abs(static_cast<std::int64_t>(y1) - y0);
  const int sx = x1 >= x0 ? 1 : -1;
  const int sy = y1 >= y0 ? 1 : -1;
  const std::int64_t n = std::max(dx, dy);
  // With a thin pen, a segment whose ends coincide has 0 steps and draws nothing.
  const std::int64_t nSteps = bWide ? n + 1 : n;
  // Only the steps whose major coordinate can reach the visible area are
  // walked, so a line far longer than the surface costs no more than one
  // across it.
  const RECT& vis = dc.m_rgnVisible.Bounds();
  // The pad lets a wide pen whose centre is just outside the visible area still paint the part
  // that reaches in.
  const int nPad = dc.m_pPen->m_nWidth;
  const bool bXMajor = dx >= dy;
  const std::int64_t nFrom = bXMajor ? x0 : y0;
  const int nDir = bXMajor ? sx : sy;
  const std::int64_t nLow = (bXMajor ? vis.left : vis.top) - nPad;
  const std::int64_t nHigh = (bXMajor ? vis.right : vis.bottom) + nPad;
  std::int64_t iFirst = 0;
  std::int64_t iLast = nSteps;  // exclusive
  // Turns the padded visible range of the major coordinate into a range of steps. A one-pixel pen
  // going from x = -1000 to 5000, with visible columns 0 to 799, walks steps 999 to 1800 instead
  // of all 6000.
  if (nDir > 0) {
    iFirst = std::max<std::int64_t>(iFirst, nLow - nFrom);
    iLast = std::min<std::int64_t>(iLast, nHigh - nFrom);
  } else {
    iFirst = std::max<std::int64_t>(iFirst, nFrom - nHigh);
    iLast = std::min<std::int64_t>(iLast, nFrom - nLow);
  }
  for (std::int64_t i = iFirst; i < iLast; ++i) {
    int x;
    int y;
    if (bXMajor) {
      x = x0 + static_cast<int>(sx * i);
      // Rounds i * dy / dx in integers, halves going down. For dx = 4 and dy = 2 the steps 0 to 3
      // give offsets 0, 0, 1, 1: step 1 is exactly halfway and stays on the start's row.
      y = y0 + static_cast<int>(sy * ((2 * i * dy + dx - 1) / (2 * dx)));
    } else {
      y = y0 + static_cast<int>(sy * i);
      x = x0 + static_cast<int>(sx * ((2 * i * dx + dy - 1) / (2 * dy)));
    }
    PlotPen(dc, x, y, nPen);
  }
}

// A polygon side stored with its upper end first, so m_dY0 < m_dY1; m_nDir keeps the original
// direction, 1 for down and -1 for up, for the winding count.
struct Edge {
  double m_dX0;
  double m_dY0;
  double m_dX1;
  double m_dY1;
  int m_nDir;
};

// Fills the polygon's interior with the brush: a pixel is inside when its
// integer point is, edges crossing a scanline at y0 <= y < y1, spans from
// ceil(xa) up to (not including) ceil(xb). That keeps left and top edges and
// leaves out right and bottom ones, like a rectangle's fill.
void FillPolygon(DeviceContext& dc, const std::vector<POINT>& pts, std::uint32_t px) {
  std::vector<Edge> edges;
  LONG yMin = pts[0].y;
  LONG yMax = pts[0].y;
  for (size_t i = 0; i < pts.size(); ++i) {
    const POINT& a = pts[i];
    const POINT& b = pts[(i + 1) % pts.size()];
    yMin = std::min(yMin, a.y);
    yMax = std::max(yMax, a.y);
    // Horizontal sides cross no scanline and would divide by zero when t is worked out.
    if (a.y == b.y) continue;
    if (a.y < b.y) {
      edges.push_back(Edge{double(a.x), double(a.y), double(b.x), double(b.y), 1});
    } else {
      edges.push_back(Edge{double(b.x), double(b.y), double(a.x), double(a.y), -1});
    }
  }
  const RECT& vis = dc.m_rgnVisible.Bounds();
  yMin = std::max(yMin, vis.top);
  yMax = std::min(yMax, vis.bottom);
  struct Crossing {
    double m_dX;
    int m_nDir;
  };
  std::vector<Crossing> xs;
  for (LONG y = yMin; y < yMax; ++y) {
    xs.clear();
    for (const Edge& e : edges) {
      // The half-open test counts a vertex between two sides that both run downwards once, not
      // twice, which keeps the crossings paired.
      if (y < e.m_dY0 || y >= e.m_dY1) continue;
      const double t = (y - e.m_dY0) / (e.m_dY1 - e.m_dY0);
      xs.push_back(Crossing{e.m_dX0 + t * (e.m_dX1 - e.m_dX0), e.m_nDir});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.m_dX < b.m_dX; });
    int nWinding = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      nWinding += xs[i].m_nDir;
      // Alternate mode fills every other gap between crossings; winding mode fills while the
      // directions passed so far do not cancel. Directions 1, 1, -1, -1 give windings 1, 2, 1:
      // winding fills all three gaps, alternate skips the middle one.
      const bool bInside = dc.m_nPolyFillMode == WINDING ? nWinding != 0 : (i % 2) == 0;
      if (!bInside) continue;
      // The triangle (0, 0), (4, 0), (0, 4) crosses row 1 at 0 and 3, so columns 0 to 2 are
      // filled. Spans that hold no integer column are dropped.
      const LONG xa = static_cast<LONG>(std::ceil(xs[i].m_dX));
      const LONG xb = static_cast<LONG>(std::ceil(xs[i + 1].m_dX));
      if (xa < xb) FillSurfaceRect(dc, RECT{xa, y, xb, y + 1}, px);
    }
  }
}

// The pixels of the ellipse inscribed in [l, r) x [t, b): those whose
// centres lie inside it. Gives row y's half-open span; false when the row
// holds none.
struct EllipseShape {
  double m_dCx, m_dCy, m_dRx, m_dRy;
  LONG m_nLeft, m_nTop, m_nRight, m_nBottom;

  explicit EllipseShape(const RECT& rc)
      : m_dCx((rc.left + static_cast<double>(rc.right)) / 2.0),
        m_dCy((rc.top + static_cast<double>(rc.bottom)) / 2.0),
        m_dRx((rc.right - static_cast<double>(rc.left)) / 2.0),
        m_dRy((rc.bottom - static_cast<double>(rc.top)) / 2.0),
        m_nLeft(rc.left),
        m_nTop(rc.top),
        m_nRight(rc.right),
        m_nBottom(rc.bottom) {}

  bool Span(LONG y, LONG& x0, LONG& x1) const {
    if (y < m_nTop || y >= m_nBottom || m_dRx <= 0 || m_dRy <= 0) return false;
    // Solves the ellipse equation at the row's centre, y + 0.5. In a 4 x 4 box at the origin, row
    // 0 has v = -0.75 and half about 1.32, so x0 = 1 and x1 = 3; row 1 spans 0 to 4.
    const double v = (y + 0.5 - m_dCy) / m_dRy;
    const double q = 1.0 - v * v;
    if (q < 0) return false;
    const double half = m_dRx * std::sqrt(q);
    x0 = std::max(static_cast<LONG>(std::ceil(m_dCx - half - 0.5)), m_nLeft);
    x1 = std::min(static_cast<LONG>(std::floor(m_dCx + half - 0.5)) + 1, m_nRight);
    return x0 < x1;
  }
};

}  // namespace

int FillRect(HDC hdc, const RECT* pRect, HBRUSH hBrush) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pRect == nullptr) return 0;
  bool bNull = false;
  std::uint32_t px = 0;
  if (!BrushColor(hBrush, bNull, px)) return 0;
  if (!bNull && pDC->m_pSurface != nullptr) FillSurfaceRect(*pDC, pDC->SurfaceRect(*pRect), px);
  return 1;
}

int FrameRect(HDC hdc, const RECT* pRect, HBRUSH hBrush) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pRect == nullptr) return 0;
  bool bNull = false;
  std::uint32_t px = 0;
  if (!BrushColor(hBrush, bNull, px)) return 0;
  const RECT rc = pDC->SurfaceRect(*pRect);
  // The rectangle is not normalized here: an empty or reversed one draws nothing but still reports
  // success.
  if (bNull || pDC->m_pSurface == nullptr || rc.left >= rc.right || rc.top >= rc.bottom) return 1;
  FillSurfaceRect(*pDC, RECT{rc.left, rc.top, rc.right, rc.top + 1}, px);
  FillSurfaceRect(*pDC, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, px);
  FillSurfaceRect(*pDC, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, px);
  FillSurfaceRect(*pDC, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, px);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* pRect) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pRect == nullptr) return FALSE;
  // Code 0x55 is the destination inverted; it ignores the pattern, hence the 0.
  if (pDC->m_pSurface != nullptr) RopSurfaceRect(*pDC, pDC->SurfaceRect(*pRect), 0x55, 0);
  return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int nWidth, int nHeight, DWORD dwRop) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return FALSE;
  // Bits 2, 3, 6 and 7 of the code hold the results for a set source bit, bits 0, 1, 4 and 5 those
  // for a clear one; the source is unused when both halves agree. 0x5A gives 0x12 both ways and
  // passes, 0xCC gives 0x33 against 0 and is refused.
  const auto nRop = static_cast<std::uint8_t>(dwRop >> 16);
  // Only operations without a source.
  if (((nRop >> 2) & 0x33) != (nRop & 0x33)) return FALSE;
  if (pDC->m_pSurface == nullptr) return TRUE;
  // Negative sizes extend left or up: with no origin offset, x = 10 and width -4 become columns 6
  // to 9.
  const RECT rc = NormalizedRect(pDC->SurfaceRect(RECT{x, y, x + nWidth, y + nHeight}));
  const std::uint32_t p = pDC->m_pBrush->m_bNull ? 0 : PixelFromColor(pDC->m_pBrush->m_crColor);
  // 0xF0 copies the pattern, so a direct fill does the job; with a null brush it paints nothing,
  // while other operations run with pattern 0.
  if (nRop == 0xF0) {
    if (!pDC->m_pBrush->m_bNull) FillSurfaceRect(*pDC, rc, p);
  } else {
    RopSurfaceRect(*pDC, rc, nRop, p);
  }
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* pOld) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return FALSE;
  // The old position is handed out before it is overwritten. Positions are kept unconverted, so
  // LineTo converts them as the DC stands at the time of drawing.
  if (pOld != nullptr) *pOld = pDC->m_ptCurrent;
  pDC->m_ptCurrent = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* pPoint) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pPoint == nullptr) return FALSE;
  *pPoint = pDC->m_ptCurrent;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return FALSE;
  if (pDC->m_pSurface != nullptr) {
    DrawSegment(*pDC, pDC->SurfaceX(pDC->m_ptCurrent.x), pDC->SurfaceY(pDC->m_ptCurrent.y), pDC->SurfaceX(x),
                pDC->SurfaceY(y));
  }
  // The position moves even when there is no surface to draw on. Since thin pens leave out the end
  // point, a following LineTo starts there and paints it.
  pDC->m_ptCurrent = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pPoints, int nCount) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pPoints == nullptr || nCount < 2) return FALSE;
  if (pDC->m_pSurface == nullptr) return TRUE;
  // A thin segment's missing end is painted as the start of the next one; the last segment's end
  // is left out. The current position is neither read nor changed.
  for (int i = 0; i + 1 < nCount; ++i) {
    DrawSegment(*pDC, pDC->SurfaceX(pPoints[i].x), pDC->SurfaceY(pPoints[i].y), pDC->SurfaceX(pPoints[i + 1].x),
                pDC->SurfaceY(pPoints[i + 1].y));
  }
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pPoints, int nCount) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pPoints == nullptr || nCount < 2) return FALSE;
  if (!HasSurface(pDC)) return TRUE;
  std::vector<POINT> pts(static_cast<size_t>(nCount));
  // Fill and outline use the same converted points; the fill goes first so that the outline lies
  // on top.
  for (int i = 0; i < nCount; ++i) pts[i] = POINT{pDC->SurfaceX(pPoints[i].x), pDC->SurfaceY(pPoints[i].y)};
  if (!pDC->m_pBrush->m_bNull) FillPolygon(*pDC, pts, PixelFromColor(pDC->m_pBrush->m_crColor));
  for (int i = 0; i < nCount; ++i) {
    const POINT& a = pts[static_cast<size_t>(i)];
    const POINT& b = pts[static_cast<size_t>((i + 1) % nCount)];
    DrawSegment(*pDC, a.x, a.y, b.x, b.y);
  }
  return TRUE;
}

// The outline takes the outermost pixels of [l, r) x [t, b); the brush fills
// what is inside it. Without a pen the filled area is one pixel narrower and
// shorter, as on Windows.
BOOL Rectangle(HDC hdc, int nLeft, int nTop, int nRight, int nBottom) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return FALSE;
  if (!HasSurface(pDC)) return TRUE;
  const RECT rc = NormalizedRect(pDC->SurfaceRect(RECT{nLeft, nTop, nRight, nBottom}));
  const bool bPen = !pDC->m_pPen->IsNull();
  if (!pDC->m_pBrush->m_bNull) {
    const RECT rcFill = bPen ? RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}
                             : RECT{rc.left, rc.top, rc.right - 1, rc.bottom - 1};
    FillSurfaceRect(*pDC, rcFill, PixelFromColor(pDC->m_pBrush->m_crColor));
  }
  if (bPen && rc.right - rc.left >= 1 && rc.bottom - rc.top >= 1) {
    const LONG r = rc.right - 1;
    const LONG b = rc.bottom - 1;
    // A box one pixel wide or high is a single line; going round it would pass over the same
    // pixels twice, which shows under mixes such as inversion. PlotPen adds the end point that
    // DrawSegment omits for thin pens.
    if (r == rc.left || b == rc.top) {
      DrawSegment(*pDC, rc.left, rc.top, r, b);
      PlotPen(*pDC, r, b, PixelFromColor(pDC->m_pPen->m_crColor));
    } else {
      // Run as a closed loop, each thin side leaves its last corner to the next side, so a corner
      // is mixed only once.
      DrawSegment(*pDC, rc.left, rc.top, r, rc.top);
      DrawSegment(*pDC, r, rc.top, r, b);
      DrawSegment(*pDC, r, b, rc.left, b);
      DrawSegment(*pDC, rc.left, b, rc.left, rc.top);
    }
  }
  return TRUE;
}

BOOL Ellipse(HDC hdc, int nLeft, int nTop, int nRight, int nBottom) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return FALSE;
  if (!HasSurface(pDC)) return TRUE;
  const RECT rc = NormalizedRect(pDC->SurfaceRect(RECT{nLeft, nTop, nRight, nBottom}));
  const EllipseShape shape(rc);
  const RECT& vis = pDC->m_rgnVisible.Bounds();
  const LONG yFrom = std::max(rc.top, vis.top);
  const LONG yTo = std::min(rc.bottom, vis.bottom);
  const bool bBrush = !pDC->m_pBrush->m_bNull;
  const bool bPen = !pDC->m_pPen->IsNull();
  const std::uint32_t nFill = PixelFromColor(pDC->m_pBrush->m_crColor);
  const std::uint32_t nPen = PixelFromColor(pDC->m_pPen->m_crColor);
  for (LONG y = yFrom; y < yTo; ++y) {
    LONG x0 = 0;
    LONG x1 = 0;
    if (!shape.Span(y, x0, x1)) continue;
    if (bBrush) FillSurfaceRect(*pDC, RECT{x0, y, x1, y + 1}, nFill);
    if (!bPen) continue;
    // The outline is the set's boundary: its pixels with a neighbour
    // outside the ellipse.
    LONG a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    // The neighbour rows come from the shape, not from the clip, so an ellipse cut by the visible
    // area gets no outline along the cut.
    const bool bAbove = shape.Span(y - 1, a0, a1);
    const bool bBelow = shape.Span(y + 1, b0, b1);
    const LONG xFrom = std::max(x0, vis.left);
    const LONG xTo = std::min(x1, vis.right);
    for (LONG x = xFrom; x < xTo; ++x) {
      // In a 4 x 4 box row 0 is all edge, having no row above; in row 1 only columns 0 and 3 are,
      // as 1 and 2 have neighbours on all sides.
      const bool bEdge = x == x0 || x == x1 - 1 || !bAbove || x < a0 || x >= a1 || !bBelow || x < b0 || x >= b1;
      if (bEdge) PlotPenPixel(*pDC, x, y, nPen);
    }
  }
  return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF crBorder) { return ExtFloodFill(hdc, x, y, crBorder, FLOODFILLBORDER); }

// Fills the 4-connected area around (x, y): up to the border colour
// (FLOODFILLBORDER) or while pixels have the given colour
// (FLOODFILLSURFACE). Only visible pixels are filled or looked at.
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF crColor, UINT nFillType) {
  DeviceContext* pDC = LookupDC(hdc);
  if (!HasSurface(pDC) || pDC->m_pBrush->m_bNull) return FALSE;
  DeviceContext& dc = *pDC;
  Surface& s = *dc.m_pSurface;
  const int sx = dc.SurfaceX(x);
  const int sy = dc.SurfaceY(y);
  if (!dc.m_rgnVisible.Contains(sx, sy)) return FALSE;
  const std::uint32_t nRef = PixelFromColor(crColor & 0x00FFFFFF);
  const bool bBorder = nFillType != FLOODFILLSURFACE;
  const RECT vis = dc.m_rgnVisible.Bounds();
  const int w = vis.right - vis.left;
  const int h = vis.bottom - vis.top;
  // One mark per pixel of the visible bounds. Colour alone could not end the fill: with a border
  // colour, or a brush of the same colour as the area, a filled pixel may still look fillable.
  std::vector<std::uint8_t> done(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  const bool bSimpleClip = dc.m_rgnVisible.IsRect();
  auto fillable = [&](int px, int py) {
    if (px < vis.left || px >= vis.right || py < vis.top || py >= vis.bottom) return false;
    if (done[static_cast<size_t>(py - vis.top) * static_cast<size_t>(w) + static_cast<size_t>(px - vis.left)]) {
      return false;
    }
    if (!bSimpleClip && !dc.m_rgnVisible.Contains(px, py)) return false;
    const std::uint32_t c = s.At(px, py);
    return bBorder ? c != nRef : c == nRef;
  };
  if (!fillable(sx, sy)) return FALSE;
  const std::uint32_t nFill = PixelFromColor(dc.m_pBrush->m_crColor);
  std::vector<POINT> stack{POINT{sx, sy}};
  while (!stack.empty()) {
    const POINT pt = stack.back();
    stack.pop_back();
    // A seed can be overtaken by a run filled after it was pushed, so it is tested again.
    if (!fillable(pt.x, pt.y)) continue;
    int x0 = pt.x;
    while (fillable(x0 - 1, pt.y)) --x0;
    int x1 = pt.x;
    while (fillable(x1 + 1, pt.y)) ++x1;
    for (int px = x0; px <= x1; ++px) {
      done[static_cast<size_t>(pt.y - vis.top) * static_cast<size_t>(w) + static_cast<size_t>(px - vis.left)] = 1;
      s.Set(px, pt.y, nFill);
    }
    // One seed per run is enough, because the whole run is filled from it. Next to a run from 2 to
    // 9, fillable columns 3 to 5 and 8 to 9 push seeds at 3 and 8.
    for (int ny : {pt.y - 1, pt.y + 1}) {
      bool bInRun = false;
      for (int px = x0; px <= x1; ++px) {
        const bool b = fillable(px, ny);
        if (b && !bInRun) stack.push_back(POINT{px, ny});
        bInRun = b;
      }
    }
  }
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DeviceContext* pDC = LookupDC(hdc);
  if (!HasSurface(pDC)) return CLR_INVALID;
  const int sx = pDC->SurfaceX(x);
  const int sy = pDC->SurfaceY(y);
  if (!pDC->m_rgnVisible.Contains(sx, sy)) return CLR_INVALID;
  // Clearing the top byte keeps a real colour from equalling CLR_INVALID, 0xFFFFFFFF.
  return ColorFromPixel(pDC->m_pSurface->At(sx, sy) & 0x00FFFFFF);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF crColor) {
  DeviceContext* pDC = LookupDC(hdc);
  if (!HasSurface(pDC)) return CLR_INVALID;
  const int sx = pDC->SurfaceX(x);
  const int sy = pDC->SurfaceY(y);
  if (!pDC->m_rgnVisible.Contains(sx, sy)) return CLR_INVALID;
  pDC->m_pSurface->Set(sx, sy, PixelFromColor(crColor & 0x00FFFFFF));
  // The masked colour lets SetPixelV tell success from CLR_INVALID even for a crColor of
  // 0xFFFFFFFF.
  return crColor & 0x00FFFFFF;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF crColor) {
  return SetPixel(hdc, x, y, crColor) != CLR_INVALID ? TRUE : FALSE;
}
