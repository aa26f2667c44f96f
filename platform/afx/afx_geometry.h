// CPoint, CSize and CRect: the MFC-style value classes around POINT, SIZE and
// RECT. They derive from the plain structures, so a CRect passes wherever a
// RECT* or LPCRECT is wanted and a CPoint wherever a POINT is.
#pragma once

#include "platform/base/win_types.h"

// A width and height pair that adds no data to SIZE. It is the type CRect::Size returns and the
// result of subtracting one point from another. Either extent may be negative, since nothing here
// clamps it.
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx, int cy) : SIZE{cx, cy} {}
  CSize(SIZE size) : SIZE(size) {}  // NOLINT(google-explicit-constructor)
  CSize(POINT pt) : SIZE{pt.x, pt.y} {}  // NOLINT(google-explicit-constructor)

  bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(SIZE s) const { return !(*this == s); }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
  void operator+=(SIZE s) { cx += s.cx; cy += s.cy; }
  void operator-=(SIZE s) { cx -= s.cx; cy -= s.cy; }
};

// The overloads separate positions from distances: a point minus a SIZE is another CPoint, while a
// point minus a POINT is the CSize between them. For example, (30,40) minus the point (10,15)
// gives CSize(20,25).
class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x, int y) : POINT{x, y} {}
  CPoint(POINT pt) : POINT(pt) {}  // NOLINT(google-explicit-constructor)
  CPoint(SIZE size) : POINT{size.cx, size.cy} {}  // NOLINT(google-explicit-constructor)
  // From the packed coordinates of a mouse message's lParam.
  explicit CPoint(LPARAM lParam) : POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)} {}

  // The other Offset overloads and the compound operators all end here, so a change to this sum
  // reaches them, but not operator+ and operator-, which add for themselves.
  void Offset(int dx, int dy) { x += dx; y += dy; }
  void Offset(POINT pt) { Offset(pt.x, pt.y); }
  void Offset(SIZE s) { Offset(s.cx, s.cy); }
  bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
  bool operator!=(POINT pt) const { return !(*this == pt); }
  void operator+=(SIZE s) { Offset(s); }
  void operator-=(SIZE s) { Offset(-s.cx, -s.cy); }
  void operator+=(POINT pt) { Offset(pt); }
  void operator-=(POINT pt) { Offset(-pt.x, -pt.y); }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator+(POINT pt) const { return CPoint(x + pt.x, y + pt.y); }
  CSize operator-(POINT pt) const { return CSize(x - pt.x, y - pt.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
};

// right and bottom lie just outside the rectangle, which is why Width is a plain difference. No
// constructor orders the edges, so a rectangle may be inverted until NormalizeRect is called.
class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& rc) : RECT(rc) {}  // NOLINT(google-explicit-constructor)
  // Reads through prc at once, so it must not be null.
  CRect(LPCRECT prc) : RECT(*prc) {}  // NOLINT(google-explicit-constructor)
  // Turns an extent into far edges: point (10,20) with size (30,40) gives right 40 and bottom 60.
  CRect(POINT pt, SIZE size) : RECT{pt.x, pt.y, pt.x + size.cx, pt.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  // Negative while left is greater than right; the same goes for Height and for Size, which is
  // built from both.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // Returns a view of left and top in place, not a copy, so writing through it moves this corner
  // alone and changes the size. It depends on RECT keeping left and top next to each other in x, y
  // order.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  operator LPRECT() { return this; }  // NOLINT(google-explicit-constructor)
  operator LPCRECT() const { return this; }  // NOLINT(google-explicit-constructor)

  // An inverted rectangle counts as empty too, so normalize first if the corners may be swapped.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  // Stricter than IsRectEmpty: {5,5,5,5} is empty but not null.
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // The left and top edges are inside, right and bottom are not: {0,0,10,10} holds (9,9) but not
  // (10,9). An empty or inverted rectangle therefore holds no point.
  bool PtInRect(POINT pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }

  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(LPCRECT prc) { *static_cast<RECT*>(this) = *prc; }
  bool EqualRect(LPCRECT prc) const {
    return left == prc->left && top == prc->top && right == prc->right && bottom == prc->bottom;
  }

  // Moves both sides of each axis, so the width changes by twice dx: {10,10,20,20} by 2 and 3
  // becomes {8,7,22,23}. A negative amount shrinks, and one beyond half the size inverts the
  // rectangle.
  void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
  // The four fields of prc are read as margins for the matching sides, not as a position.
  void InflateRect(LPCRECT prc) { InflateRect(prc->left, prc->top, prc->right, prc->bottom); }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void DeflateRect(LPCRECT prc) { DeflateRect(prc->left, prc->top, prc->right, prc->bottom); }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void OffsetRect(POINT pt) { OffsetRect(pt.x, pt.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // Each axis is swapped on its own, so {10,0,0,5} becomes {0,0,10,5}.
  void NormalizeRect() {
    if (left > right) { LONG t = left; left = right; right = t; }
    if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
  }

  // Intersection and union as the free functions compute them; both return
  // whether the result is non-empty.
  bool IntersectRect(LPCRECT a, LPCRECT b) {
    // The result is worked out in a local first, so a or b may point at this very object, as in
    // operator&=. {0,0,10,10} with {5,5,20,20} gives {5,5,10,10}.
    RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
           a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
    // Rectangles that only share an edge do not intersect, and the result is then all zeros, not
    // the inverted values of r.
    if (r.right <= r.left || r.bottom <= r.top) { SetRectEmpty(); return false; }
    *static_cast<RECT*>(this) = r;
    return true;
  }
  bool UnionRect(LPCRECT a, LPCRECT b) {
    // An empty operand is left out of the union; otherwise {0,0,0,0} joined with {50,50,60,60}
    // would stretch to the origin instead of staying {50,50,60,60}.
    const bool bEmptyA = a->right <= a->left || a->bottom <= a->top;
    const bool bEmptyB = b->right <= b->left || b->bottom <= b->top;
    if (bEmptyA && bEmptyB) { SetRectEmpty(); return false; }
    if (bEmptyA) { CopyRect(b); return true; }
    if (bEmptyB) { CopyRect(a); return true; }
    SetRect(a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
            a->right > b->right ? a->right : b->right, a->bottom > b->bottom ? a->bottom : b->bottom);
    return true;
  }

  bool operator==(const RECT& rc) const { return EqualRect(&rc); }
  bool operator!=(const RECT& rc) const { return !EqualRect(&rc); }
  void operator+=(POINT pt) { OffsetRect(pt); }
  void operator-=(POINT pt) { OffsetRect(-pt.x, -pt.y); }
  void operator+=(SIZE s) { OffsetRect(s); }
  void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
  // The emptiness result is dropped here; call IsRectEmpty afterwards to learn whether anything
  // was left.
  void operator&=(const RECT& rc) { IntersectRect(this, &rc); }
  void operator|=(const RECT& rc) { UnionRect(this, &rc); }
  CRect operator+(POINT pt) const { CRect r(*this); r.OffsetRect(pt); return r; }
  CRect operator-(POINT pt) const { CRect r(*this); r.OffsetRect(-pt.x, -pt.y); return r; }
  CRect operator&(const RECT& rc) const { CRect r; r.IntersectRect(this, &rc); return r; }
  CRect operator|(const RECT& rc) const { CRect r; r.UnionRect(this, &rc); return r; }
};
