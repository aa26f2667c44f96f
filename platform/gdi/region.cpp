/*
 * Keeps a pixel set as sorted, non-overlapping rectangles and does set arithmetic on it. Where it
 * can, an operation answers from the cached bounds or a single rectangle; otherwise Combine cuts
 * both operands into horizontal bands, lets SpansInBand and CombineSpans work out the columns of
 * each band, and rebuilds the list. A change to the list must end with the bounds brought up to
 * date, because the shortcuts and hit tests rely on them. Rectangles are half-open: the right and
 * bottom edges lie outside.
 */
#include "platform/gdi/region.h"

#include <algorithm>

namespace {

bool IsEmptyRect(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

struct Span {
  LONG nLeft;
  LONG nRight;
};

// The spans of a banded rectangle list inside the band [y0, y1): the
// rectangles that cover the band (in canonical form a rectangle either
// covers a band completely or not at all).
void SpansInBand(const std::vector<RECT>& rects, size_t& nCursor, LONG y0, LONG y1, std::vector<Span>& out) {
  out.clear();
  while (nCursor < rects.size() && rects[nCursor].bottom <= y0) ++nCursor;
  // The cursor stays on rectangles that reach below y0, since a tall one can serve several bands.
  // It only moves forward, so callers must ask for bands from top to bottom, starting with a
  // cursor of 0.
  for (size_t i = nCursor; i < rects.size() && rects[i].top < y1; ++i) {
    if (rects[i].top <= y0 && rects[i].bottom >= y1) out.push_back({rects[i].left, rects[i].right});
  }
}

// Combines two sorted, disjoint span lists with a boolean operation given as
// a truth function of (inA, inB).
template <typename Pred>
void CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Pred pred, std::vector<Span>& out) {
  out.clear();
  // Every span edge becomes a cut, so membership in a and b cannot change between neighbouring
  // cuts. Subtracting [4, 6) from [0, 10) gives the cuts 0, 4, 6, 10; the slices 0-4 and 6-10 pass
  // pred and become two spans.
  std::vector<LONG> xs;
  xs.reserve((a.size() + b.size()) * 2);
  for (const Span& s : a) {
    xs.push_back(s.nLeft);
    xs.push_back(s.nRight);
  }
  for (const Span& s : b) {
    xs.push_back(s.nLeft);
    xs.push_back(s.nRight);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  size_t ia = 0;
  size_t ib = 0;
  for (size_t k = 0; k + 1 < xs.size(); ++k) {
    const LONG x0 = xs[k];
    const LONG x1 = xs[k + 1];
    while (ia < a.size() && a[ia].nRight <= x0) ++ia;
    while (ib < b.size() && b[ib].nRight <= x0) ++ib;
    const bool inA = ia < a.size() && a[ia].nLeft <= x0;
    const bool inB = ib < b.size() && b[ib].nLeft <= x0;
    if (!pred(inA, inB)) continue;
    // Slices that touch are joined, so the union of [0, 4) and [4, 8) is the single span [0, 8);
    // equality and band merging need this shortest form.
    if (!out.empty() && out.back().nRight == x0) {
      out.back().nRight = x1;
    } else {
      out.push_back({x0, x1});
    }
  }
}

}  // namespace

void Region::SetEmpty() {
  m_aRects.clear();
  m_rcBounds = RECT{0, 0, 0, 0};
}

// An empty or reversed rectangle yields the empty region, which Intersect relies on when clipping
// leaves nothing.
void Region::SetRect(const RECT& rc) {
  m_aRects.clear();
  if (!IsEmptyRect(rc)) m_aRects.push_back(rc);
  UpdateBounds();
}

void Region::UpdateBounds() {
  if (m_aRects.empty()) {
    m_rcBounds = RECT{0, 0, 0, 0};
    return;
  }
  RECT rc = m_aRects.front();
  for (const RECT& r : m_aRects) {
    rc.left = std::min(rc.left, r.left);
    rc.right = std::max(rc.right, r.right);
  }
  // The list is sorted by band, so the first rectangle has the smallest top and the last one the
  // largest bottom; only left and right need the scan.
  rc.bottom = m_aRects.back().bottom;
  m_rcBounds = rc;
}

void Region::Union(const RECT& rc) {
  if (IsEmptyRect(rc)) return;
  if (m_aRects.empty()) {
    SetRect(rc);
    return;
  }
  // Covering the whole region by one rectangle is the common case of
  // invalidating a window completely.
  if (rc.left <= m_rcBounds.left && rc.top <= m_rcBounds.top && rc.right >= m_rcBounds.right &&
      rc.bottom >= m_rcBounds.bottom) {
    SetRect(rc);
    return;
  }
  Combine(Region(rc), Op::kUnion);
}

void Region::Union(const Region& other) {
  if (other.IsEmpty()) return;
  if (IsEmpty()) {
    *this = other;
    return;
  }
  Combine(other, Op::kUnion);
}

void Region::Intersect(const RECT& rc) {
  if (m_aRects.empty()) return;
  if (IsEmptyRect(rc)) {
    SetEmpty();
    return;
  }
  if (rc.left <= m_rcBounds.left && rc.top <= m_rcBounds.top && rc.right >= m_rcBounds.right &&
      rc.bottom >= m_rcBounds.bottom) {
    return;
  }
  // One rectangle can be clipped directly. If the two are disjoint, a pair of edges comes out
  // reversed or equal and SetRect makes the region empty.
  if (m_aRects.size() == 1) {
    RECT r = m_aRects[0];
    r.left = std::max(r.left, rc.left);
    r.top = std::max(r.top, rc.top);
    r.right = std::min(r.right, rc.right);
    r.bottom = std::min(r.bottom, rc.bottom);
    SetRect(r);
    return;
  }
  Combine(Region(rc), Op::kIntersect);
}

void Region::Intersect(const Region& other) {
  if (other.m_aRects.size() == 1) {
    Intersect(other.m_aRects[0]);
    return;
  }
  if (other.IsEmpty() || IsEmpty()) {
    SetEmpty();
    return;
  }
  Combine(other, Op::kIntersect);
}

void Region::Subtract(const RECT& rc) {
  if (IsEmptyRect(rc) || m_aRects.empty()) return;
  // Because edges are half-open, a rectangle that merely touches the bounds removes nothing.
  if (rc.right <= m_rcBounds.left || rc.left >= m_rcBounds.right || rc.bottom <= m_rcBounds.top ||
      rc.top >= m_rcBounds.bottom) {
    return;
  }
  Combine(Region(rc), Op::kSubtract);
}

void Region::Subtract(const Region& other) {
  if (other.IsEmpty() || IsEmpty()) return;
  Combine(other, Op::kSubtract);
}

void Region::Xor(const Region& other) { Combine(other, Op::kXor); }

void Region::Offset(int dx, int dy) {
  for (RECT& r : m_aRects) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  // A uniform shift keeps the order, gaps and bands, so only the bounds need refreshing.
  UpdateBounds();
}

bool Region::Contains(int x, int y) const {
  if (x < m_rcBounds.left || x >= m_rcBounds.right || y < m_rcBounds.top || y >= m_rcBounds.bottom) return false;
  for (const RECT& r : m_aRects) {
    // Tops never decrease along the list, so no later rectangle can reach up to y.
    if (r.top > y) break;
    if (y < r.bottom && x >= r.left && x < r.right) return true;
  }
  return false;
}

bool Region::Overlaps(const RECT& rc) const {
  if (IsEmptyRect(rc)) return false;
  if (rc.right <= m_rcBounds.left || rc.left >= m_rcBounds.right || rc.bottom <= m_rcBounds.top ||
      rc.top >= m_rcBounds.bottom) {
    return false;
  }
  for (const RECT& r : m_aRects) {
    if (r.top >= rc.bottom) break;
    if (r.bottom > rc.top && r.left < rc.right && r.right > rc.left) return true;
  }
  return false;
}

bool Region::operator==(const Region& other) const {
  if (m_aRects.size() != other.m_aRects.size()) return false;
  for (size_t i = 0; i < m_aRects.size(); ++i) {
    const RECT& a = m_aRects[i];
    const RECT& b = other.m_aRects[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}

// Sweeps the horizontal bands formed by every top and bottom edge of both
// regions, combines the spans of each band, and merges a band into the one
// above when they touch and cover the same columns.
void Region::Combine(const Region& other, Op op) {
  std::vector<LONG> ys;
  ys.reserve((m_aRects.size() + other.m_aRects.size()) * 2);
  for (const RECT& r : m_aRects) {
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
  for (const RECT& r : other.m_aRects) {
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  // Built aside, since the operands are read until the last band; this also lets other be the
  // region itself, as in a Xor that empties it.
  std::vector<RECT> result;
  std::vector<Span> a;
  std::vector<Span> b;
  std::vector<Span> spans;
  size_t nPrevBandStart = 0;
  size_t nPrevBandCount = 0;
  size_t ca = 0;
  size_t cb = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const LONG y0 = ys[k];
    const LONG y1 = ys[k + 1];
    SpansInBand(m_aRects, ca, y0, y1, a);
    SpansInBand(other.m_aRects, cb, y0, y1, b);
    switch (op) {
      case Op::kUnion:
        CombineSpans(a, b, [](bool x, bool y) { return x || y; }, spans);
        break;
      case Op::kIntersect:
        CombineSpans(a, b, [](bool x, bool y) { return x && y; }, spans);
        break;
      case Op::kSubtract:
        CombineSpans(a, b, [](bool x, bool y) { return x && !y; }, spans);
        break;
      case Op::kXor:
        CombineSpans(a, b, [](bool x, bool y) { return x != y; }, spans);
        break;
    }
    if (spans.empty()) continue;
    // Merge with the previous band when it ends here with identical spans.
    bool bMerged = false;
    // The count test comes first: the count is 0 before any band is stored, and spans is not empty
    // here, so result is not indexed while empty. The bottom test keeps bands apart when a gap
    // lies between them.
    if (nPrevBandCount == spans.size() && result[nPrevBandStart].bottom == y0) {
      bMerged = true;
      for (size_t i = 0; i < spans.size(); ++i) {
        const RECT& r = result[nPrevBandStart + i];
        if (r.left != spans[i].nLeft || r.right != spans[i].nRight) {
          bMerged = false;
          break;
        }
      }
    }
    if (bMerged) {
      // Growing the band above turns [0, 10) x [0, 5) united with [0, 10) x [5, 9) into one
      // rectangle of height 9.
      for (size_t i = 0; i < spans.size(); ++i) result[nPrevBandStart + i].bottom = y1;
    } else {
      nPrevBandStart = result.size();
      nPrevBandCount = spans.size();
      for (const Span& s : spans) result.push_back(RECT{s.nLeft, y0, s.nRight, y1});
    }
  }
  m_aRects = std::move(result);
  UpdateBounds();
}
