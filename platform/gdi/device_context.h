// The state of a device context, and the coordinate and clip arithmetic
// every drawing operation shares. Internal to the GDI.
//
// Three coordinate spaces: logical (what callers pass), device (logical
// moved by the window and viewport origins) and surface (device moved by
// the DC's origin on its surface). Drawing code converts once to surface
// coordinates and clips against m_rgnVisible, which is in surface space.
#pragma once

#include <vector>

#include "platform/gdi/gdi_object.h"

namespace gdi {

struct DcSavedState {
  PenObject* m_pPen;
  BrushObject* m_pBrush;
  FontObject* m_pFont;
  BitmapObject* m_pBitmap;
  int m_nBkMode;
  COLORREF m_crBk;
  COLORREF m_crText;
  int m_nPolyFillMode;
  int m_nRop2;
  POINT m_ptWindowOrg;
  POINT m_ptViewportOrg;
  POINT m_ptCurrent;
  bool m_bHasClip;
  Region m_rgnClip;
};

struct DeviceContext : GdiObject {
  DeviceContext() : GdiObject(Kind::kDC) {}

  bool m_bMemory = false;
  bool m_bPrinting = false;
  Surface* m_pSurface = nullptr;
  POINT m_ptOrigin{0, 0};  // surface position of device (0, 0)
  Region m_rgnArea;        // what the DC may touch, surface coordinates
  bool m_bHasClip = false;
  Region m_rgnClip;  // selected clip region, device coordinates
  Region m_rgnVisible;  // area ∩ clip ∩ surface, surface coordinates

  PenObject* m_pPen = nullptr;
  BrushObject* m_pBrush = nullptr;
  FontObject* m_pFont = nullptr;
  BitmapObject* m_pBitmap = nullptr;  // memory DCs only

  int m_nBkMode = OPAQUE;
  COLORREF m_crBk = 0x00FFFFFF;
  COLORREF m_crText = 0;
  int m_nPolyFillMode = ALTERNATE;
  int m_nRop2 = R2_COPYPEN;
  POINT m_ptWindowOrg{0, 0};
  POINT m_ptViewportOrg{0, 0};
  POINT m_ptCurrent{0, 0};
  std::vector<DcSavedState> m_aSaved;

  // Logical to surface.
  int SurfaceX(int x) const { return x - m_ptWindowOrg.x + m_ptViewportOrg.x + m_ptOrigin.x; }
  int SurfaceY(int y) const { return y - m_ptWindowOrg.y + m_ptViewportOrg.y + m_ptOrigin.y; }
  // Offsets from logical to surface coordinates.
  int Dx() const { return m_ptViewportOrg.x - m_ptWindowOrg.x + m_ptOrigin.x; }
  int Dy() const { return m_ptViewportOrg.y - m_ptWindowOrg.y + m_ptOrigin.y; }
  RECT SurfaceRect(const RECT& rcLogical) const {
    return RECT{SurfaceX(rcLogical.left), SurfaceY(rcLogical.top), SurfaceX(rcLogical.right),
                SurfaceY(rcLogical.bottom)};
  }

  // Recomputes m_rgnVisible after the area, clip or surface changed.
  void UpdateVisible();
  // Selection bookkeeping.
  void SetPen(PenObject* p);
  void SetBrush(BrushObject* p);
  void SetFont(FontObject* p);
  void SetBitmap(BitmapObject* p);
};

DeviceContext* LookupDC(HDC hdc);
// Makes and registers a DC with the stock pen, brush and font selected.
DeviceContext* NewDC(bool bMemory);
void DeleteDCObject(DeviceContext* pDC);

// Calls f(const RECT&) for every visible part of rc (surface coordinates).
template <typename F>
void ForEachVisible(const DeviceContext& dc, const RECT& rc, F&& f) {
  const RECT& b = dc.m_rgnVisible.Bounds();
  if (rc.right <= b.left || rc.left >= b.right || rc.bottom <= b.top || rc.top >= b.bottom) return;
  for (const RECT& c : dc.m_rgnVisible.Rects()) {
    if (c.top >= rc.bottom) break;
    RECT r{c.left > rc.left ? c.left : rc.left, c.top > rc.top ? c.top : rc.top,
           c.right < rc.right ? c.right : rc.right, c.bottom < rc.bottom ? c.bottom : rc.bottom};
    if (r.left < r.right && r.top < r.bottom) f(r);
  }
}

}  // namespace gdi
