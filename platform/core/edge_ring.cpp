/*
 * Draws a one-pixel bevel from four thin fills, one system colour for each pair of sides.
 */
#include "platform/core/edge_ring.h"

#include "platform/gdi/gdi.h"

namespace core {

void DrawEdgeRing(HDC hdc, const RECT& rc, int nTopLeft, int nBottomRight) {
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  HBRUSH hTL = GetSysColorBrush(nTopLeft);
  HBRUSH hBR = GetSysColorBrush(nBottomRight);
  // Stops a pixel short so that the top-right corner, like the bottom-left, takes the second
  // colour.
  RECT r{rc.left, rc.top, rc.right - 1, rc.top + 1};
  FillRect(hdc, &r, hTL);
  r = RECT{rc.left, rc.top, rc.left + 1, rc.bottom - 1};
  FillRect(hdc, &r, hTL);
  r = RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom};
  FillRect(hdc, &r, hBR);
  r = RECT{rc.right - 1, rc.top, rc.right, rc.bottom};
  FillRect(hdc, &r, hBR);
}

}  // namespace core
