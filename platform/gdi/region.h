// A set of pixels described as a union of rectangles: invalid areas of
// windows and clip regions of device contexts. Kept in a canonical banded
// form: the rectangles do not overlap, are sorted top to bottom and left to
// right, every horizontal band holds rectangles of one height, and
// neighbouring bands that cover the same columns are merged. Two regions
// holding the same pixels therefore compare equal.
#pragma once

#include <vector>

#include "platform/base/win_types.h"

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rc) { SetRect(rc); }
  Region(int nLeft, int nTop, int nRight, int nBottom) { SetRect(RECT{nLeft, nTop, nRight, nBottom}); }

  void SetEmpty();
  void SetRect(const RECT& rc);

  void Union(const RECT& rc);
  void Union(const Region& other);
  void Intersect(const RECT& rc);
  void Intersect(const Region& other);
  void Subtract(const RECT& rc);
  void Subtract(const Region& other);
  void Xor(const Region& other);
  void Offset(int dx, int dy);

  bool IsEmpty() const { return m_aRects.empty(); }
  bool IsRect() const { return m_aRects.size() == 1; }
  bool Contains(int x, int y) const;
  bool Contains(const POINT& pt) const { return Contains(pt.x, pt.y); }
  // Whether any pixel of rc lies in the region.
  bool Overlaps(const RECT& rc) const;
  // The smallest rectangle holding the region; all zero when empty.
  const RECT& Bounds() const { return m_rcBounds; }
  const std::vector<RECT>& Rects() const { return m_aRects; }

  bool operator==(const Region& other) const;
  bool operator!=(const Region& other) const { return !(*this == other); }

 private:
  enum class Op { kUnion, kIntersect, kSubtract, kXor };
  void Combine(const Region& other, Op op);
  void UpdateBounds();

  std::vector<RECT> m_aRects;
  RECT m_rcBounds{0, 0, 0, 0};
};
