// The rectangle helpers. Right and bottom are exclusive: a rectangle whose
// right <= left or bottom <= top is empty.
#pragma once

#include "platform/base/win_types.h"

BOOL SetRect(RECT* pRect, int nLeft, int nTop, int nRight, int nBottom);
BOOL SetRectEmpty(RECT* pRect);
BOOL CopyRect(RECT* pDest, const RECT* pSrc);
BOOL IsRectEmpty(const RECT* pRect);
BOOL PtInRect(const RECT* pRect, POINT pt);
BOOL EqualRect(const RECT* pA, const RECT* pB);
BOOL InflateRect(RECT* pRect, int dx, int dy);
BOOL OffsetRect(RECT* pRect, int dx, int dy);
// Both give an empty (all zero) rectangle and FALSE when the result is empty.
BOOL IntersectRect(RECT* pDest, const RECT* pA, const RECT* pB);
BOOL UnionRect(RECT* pDest, const RECT* pA, const RECT* pB);
BOOL SubtractRect(RECT* pDest, const RECT* pA, const RECT* pB);
// a * b / c rounded to the nearest integer (halves away from zero); -1 when
// c is 0.
int MulDiv(int a, int b, int c);
