/*
 * Keeps the state of device contexts: selected objects, drawing modes, origins, clip and the stack
 * of saved states. Selections go through Swap, which maintains a use count on each object, and a
 * saved state holds counts of its own, so SaveDC, RestoreDC and DeleteDCObject have to keep them
 * balanced. Drawing depends on m_rgnVisible, which UpdateVisible derives from the area, the
 * surface and the clip; code that changes one of these must call it afterwards. The remaining
 * functions resolve a handle with LookupDC and read or change one part of that state.
 */
#include "platform/gdi/device_context.h"

#include "platform/gdi/gdi.h"

namespace gdi {

namespace {

// Moves one use count from the old object to the new one. Either may be null, and reselecting the
// current object leaves its count alone.
template <typename T>
void Swap(T*& pSlot, T* pNew) {
  if (pSlot == pNew) return;
  if (pSlot != nullptr) --pSlot->m_nSelectCount;
  pSlot = pNew;
  if (pNew != nullptr) ++pNew->m_nSelectCount;
}

}  // namespace

void DeviceContext::UpdateVisible() {
  m_rgnVisible = m_rgnArea;
  // Without a surface nothing can be drawn, so the region is emptied whatever the area and clip
  // say.
  if (m_pSurface == nullptr) {
    m_rgnVisible.SetEmpty();
    return;
  }
  // Keeps visible rectangles inside the pixel rows, which the drawing loops index without further
  // checks.
  m_rgnVisible.Intersect(RECT{0, 0, m_pSurface->m_nWidth, m_pSurface->m_nHeight});
  if (m_bHasClip) {
    // The clip is kept relative to m_ptOrigin, while the visible region is in surface coordinates.
    // The shift is made on a copy so the stored clip does not drift with each call: with origin
    // (10, 20), a clip of 0, 0, 5, 5 becomes 10, 20, 15, 25.
    Region clip = m_rgnClip;
    clip.Offset(m_ptOrigin.x, m_ptOrigin.y);
    m_rgnVisible.Intersect(clip);
  }
}

void DeviceContext::SetPen(PenObject* p) { Swap(m_pPen, p); }
void DeviceContext::SetBrush(BrushObject* p) { Swap(m_pBrush, p); }
void DeviceContext::SetFont(FontObject* p) { Swap(m_pFont, p); }

void DeviceContext::SetBitmap(BitmapObject* p) {
  if (m_pBitmap == p) return;
  // Has to come before Swap, which overwrites m_pBitmap. The back-pointer is cleared only if it
  // names this DC.
  if (m_pBitmap != nullptr && m_pBitmap->m_pSelectedIn == this) m_pBitmap->m_pSelectedIn = nullptr;
  Swap(m_pBitmap, p);
  if (p != nullptr) {
    // Stock bitmaps get no back-pointer, so they can be selected into several DCs at once.
    if (!p->m_bStock) p->m_pSelectedIn = this;
    // The DC draws straight into the bitmap's own pixels, so the bitmap must stay alive while it
    // is selected.
    m_pSurface = &p->m_surface;
    m_rgnArea.SetRect(RECT{0, 0, p->m_surface.m_nWidth, p->m_surface.m_nHeight});
  } else {
    m_pSurface = nullptr;
    m_rgnArea.SetEmpty();
  }
  UpdateVisible();
}

DeviceContext* LookupDC(HDC hdc) { return LookupAs<DeviceContext>(hdc, Kind::kDC); }

// Gives every DC a pen, brush and font from the start, which lets SaveDC and PatternOf use them
// without null tests. A memory DC also gets the default bitmap; any other starts with none.
// Ownership passes to Register, and the returned pointer does not own the DC.
DeviceContext* NewDC(bool bMemory) {
  auto p = std::make_unique<DeviceContext>();
  DeviceContext* pDC = p.get();
  pDC->m_bMemory = bMemory;
  pDC->SetPen(StockPen(BLACK_PEN));
  pDC->SetBrush(StockBrush(WHITE_BRUSH));
  pDC->SetFont(StockFont(SYSTEM_FONT));
  if (bMemory) pDC->SetBitmap(DefaultBitmap());
  Register(std::move(p));
  return pDC;
}

void DeleteDCObject(DeviceContext* pDC) {
  pDC->SetPen(nullptr);
  pDC->SetBrush(nullptr);
  pDC->SetFont(nullptr);
  pDC->SetBitmap(nullptr);
  // Each saved state counted its objects separately from the current selection, so those counts
  // are given back one by one. Unregister comes last, and pDC should be treated as gone after it.
  for (DcSavedState& s : pDC->m_aSaved) {
    --s.m_pPen->m_nSelectCount;
    --s.m_pBrush->m_nSelectCount;
    --s.m_pFont->m_nSelectCount;
    if (s.m_pBitmap != nullptr) --s.m_pBitmap->m_nSelectCount;
  }
  pDC->m_aSaved.clear();
  Unregister(pDC->m_nHandle);
}

}  // namespace gdi

using namespace gdi;

HDC CreateCompatibleDC(HDC /*hdc*/) { return HandleOf<HDC>(NewDC(true)); }

BOOL DeleteDC(HDC hdc) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return FALSE;
  DeleteDCObject(pDC);
  return TRUE;
}

// A saved state holds its objects selected, so they cannot be deleted
// before the state is restored or dropped.
int SaveDC(HDC hdc) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return 0;
  // The values are matched to fields by position, so their order must follow the declaration of
  // DcSavedState. The area, surface and m_ptOrigin are not among them.
  DcSavedState s{pDC->m_pPen,          pDC->m_pBrush,      pDC->m_pFont,        pDC->m_pBitmap,
                 pDC->m_nBkMode,       pDC->m_crBk,        pDC->m_crText,       pDC->m_nPolyFillMode,
                 pDC->m_nRop2,         pDC->m_ptWindowOrg, pDC->m_ptViewportOrg, pDC->m_ptCurrent,
                 pDC->m_bHasClip,      pDC->m_rgnClip};
  ++s.m_pPen->m_nSelectCount;
  ++s.m_pBrush->m_nSelectCount;
  ++s.m_pFont->m_nSelectCount;
  if (s.m_pBitmap != nullptr) ++s.m_pBitmap->m_nSelectCount;
  pDC->m_aSaved.push_back(std::move(s));
  // The new depth doubles as the 1-based number RestoreDC accepts.
  return static_cast<int>(pDC->m_aSaved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return FALSE;
  const int nCount = static_cast<int>(pDC->m_aSaved.size());
  // Negative numbers count back from the newest state. With three saved, -1 gives index 2 and -3
  // gives 0, the same as 1; passing 0 gives -1 and fails below.
  const int nIndex = nSavedDC < 0 ? nCount + nSavedDC : nSavedDC - 1;
  if (nIndex < 0 || nIndex >= nCount) return FALSE;
  // A copy, because the loop below pops the entry itself before its last values are applied.
  DcSavedState s = pDC->m_aSaved[static_cast<size_t>(nIndex)];
  // A saved bitmap that went to another DC meanwhile cannot come back.
  if (s.m_pBitmap != nullptr && !s.m_pBitmap->m_bStock && s.m_pBitmap->m_pSelectedIn != nullptr &&
      s.m_pBitmap->m_pSelectedIn != pDC) {
    return FALSE;
  }
  // The objects are selected before the saved counts are released, so none of them drops to zero
  // on the way.
  pDC->SetPen(s.m_pPen);
  pDC->SetBrush(s.m_pBrush);
  pDC->SetFont(s.m_pFont);
  if (pDC->m_bMemory) pDC->SetBitmap(s.m_pBitmap);
  // Removes the restored state together with all newer ones: restoring index 0 of three empties
  // the stack.
  while (static_cast<int>(pDC->m_aSaved.size()) > nIndex) {
    DcSavedState& t = pDC->m_aSaved.back();
    --t.m_pPen->m_nSelectCount;
    --t.m_pBrush->m_nSelectCount;
    --t.m_pFont->m_nSelectCount;
    if (t.m_pBitmap != nullptr) --t.m_pBitmap->m_nSelectCount;
    pDC->m_aSaved.pop_back();
  }
  pDC->m_nBkMode = s.m_nBkMode;
  pDC->m_crBk = s.m_crBk;
  pDC->m_crText = s.m_crText;
  pDC->m_nPolyFillMode = s.m_nPolyFillMode;
  pDC->m_nRop2 = s.m_nRop2;
  pDC->m_ptWindowOrg = s.m_ptWindowOrg;
  pDC->m_ptViewportOrg = s.m_ptViewportOrg;
  pDC->m_ptCurrent = s.m_ptCurrent;
  pDC->m_bHasClip = s.m_bHasClip;
  pDC->m_rgnClip = s.m_rgnClip;
  // SetBitmap may already have updated the region, but with the clip from before the restore, so
  // it is derived again here.
  pDC->UpdateVisible();
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int nIndex) {
  DeviceContext* pDC = LookupDC(hdc);
  switch (nIndex) {
    case HORZRES:
      // Without a usable DC or surface the screen size is reported, so a null handle gives an
      // answer too.
      return (pDC != nullptr && pDC->m_pSurface != nullptr) ? pDC->m_pSurface->m_nWidth
                                                            : GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
      return (pDC != nullptr && pDC->m_pSurface != nullptr) ? pDC->m_pSurface->m_nHeight
                                                            : GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    default:
      return 0;
  }
}

int SetBkMode(HDC hdc, int nMode) {
  DeviceContext* pDC = LookupDC(hdc);
  // 0 signals failure, for a bad handle as well as an unknown mode, and the current mode is then
  // kept.
  if (pDC == nullptr || (nMode != TRANSPARENT && nMode != OPAQUE)) return 0;
  const int nOld = pDC->m_nBkMode;
  pDC->m_nBkMode = nMode;
  return nOld;
}

int GetBkMode(HDC hdc) {
  DeviceContext* pDC = LookupDC(hdc);
  return pDC != nullptr ? pDC->m_nBkMode : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF crColor) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return CLR_INVALID;
  const COLORREF crOld = pDC->m_crBk;
  // Dropping the top byte keeps a stored colour from being equal to CLR_INVALID, which callers
  // take as failure.
  pDC->m_crBk = crColor & 0x00FFFFFF;
  return crOld;
}

COLORREF GetBkColor(HDC hdc) {
  DeviceContext* pDC = LookupDC(hdc);
  return pDC != nullptr ? pDC->m_crBk : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF crColor) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return CLR_INVALID;
  const COLORREF crOld = pDC->m_crText;
  pDC->m_crText = crColor & 0x00FFFFFF;
  return crOld;
}

COLORREF GetTextColor(HDC hdc) {
  DeviceContext* pDC = LookupDC(hdc);
  return pDC != nullptr ? pDC->m_crText : CLR_INVALID;
}

int SetPolyFillMode(HDC hdc, int nMode) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || (nMode != ALTERNATE && nMode != WINDING)) return 0;
  const int nOld = pDC->m_nPolyFillMode;
  pDC->m_nPolyFillMode = nMode;
  return nOld;
}

int GetPolyFillMode(HDC hdc) {
  DeviceContext* pDC = LookupDC(hdc);
  return pDC != nullptr ? pDC->m_nPolyFillMode : 0;
}

int SetROP2(HDC hdc, int nDrawMode) {
  DeviceContext* pDC = LookupDC(hdc);
  // The drawing modes form one consecutive range, so two comparisons cover them all.
  if (pDC == nullptr || nDrawMode < R2_BLACK || nDrawMode > R2_WHITE) return 0;
  const int nOld = pDC->m_nRop2;
  pDC->m_nRop2 = nDrawMode;
  return nOld;
}

int GetROP2(HDC hdc) {
  DeviceContext* pDC = LookupDC(hdc);
  return pDC != nullptr ? pDC->m_nRop2 : 0;
}

namespace {

// Serves both origins through a pointer to member; bOffset chooses between adding x, y and
// replacing the point. The visible region needs no update, because the clip is stored in device
// units and does not move with either origin.
BOOL SetPoint(HDC hdc, POINT DeviceContext::*pMember, int x, int y, POINT* pOld, bool bOffset) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return FALSE;
  POINT& pt = pDC->*pMember;
  // Has to be read before the change, since callers use it to put the old origin back.
  if (pOld != nullptr) *pOld = pt;
  if (bOffset) {
    pt.x += x;
    pt.y += y;
  } else {
    pt = POINT{x, y};
  }
  return TRUE;
}

BOOL GetPoint(HDC hdc, POINT DeviceContext::*pMember, POINT* pPoint) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pPoint == nullptr) return FALSE;
  *pPoint = pDC->*pMember;
  return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* pOld) {
  return SetPoint(hdc, &DeviceContext::m_ptWindowOrg, x, y, pOld, false);
}
BOOL GetWindowOrgEx(HDC hdc, POINT* pPoint) { return GetPoint(hdc, &DeviceContext::m_ptWindowOrg, pPoint); }
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* pOld) {
  return SetPoint(hdc, &DeviceContext::m_ptWindowOrg, dx, dy, pOld, true);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* pOld) {
  return SetPoint(hdc, &DeviceContext::m_ptViewportOrg, x, y, pOld, false);
}
BOOL GetViewportOrgEx(HDC hdc, POINT* pPoint) { return GetPoint(hdc, &DeviceContext::m_ptViewportOrg, pPoint); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* pOld) {
  return SetPoint(hdc, &DeviceContext::m_ptViewportOrg, dx, dy, pOld, true);
}

BOOL LPtoDP(HDC hdc, POINT* pPoints, int nCount) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || (pPoints == nullptr && nCount > 0)) return FALSE;
  for (int i = 0; i < nCount; ++i) {
    // With a viewport origin of 100 and a window origin of 20, logical 30 becomes 110. m_ptOrigin
    // plays no part, so the result is relative to the DC and not to its surface. A count of zero
    // or less succeeds without touching pPoints.
    pPoints[i].x += pDC->m_ptViewportOrg.x - pDC->m_ptWindowOrg.x;
    pPoints[i].y += pDC->m_ptViewportOrg.y - pDC->m_ptWindowOrg.y;
  }
  return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* pPoints, int nCount) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || (pPoints == nullptr && nCount > 0)) return FALSE;
  for (int i = 0; i < nCount; ++i) {
    // The exact inverse of LPtoDP: 110 goes back to 30 with the same origins.
    pPoints[i].x -= pDC->m_ptViewportOrg.x - pDC->m_ptWindowOrg.x;
    pPoints[i].y -= pDC->m_ptViewportOrg.y - pDC->m_ptWindowOrg.y;
  }
  return TRUE;
}

namespace {

int Complexity(const Region& rgn) {
  if (rgn.IsEmpty()) return NULLREGION;
  return rgn.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

// The device-space clip the DC has now: its selected clip region or, when
// none, everything it can reach.
Region CurrentClip(const DeviceContext& dc) {
  if (dc.m_bHasClip) return dc.m_rgnClip;
  Region rgn = dc.m_rgnArea;
  // Takes out the shift that UpdateVisible adds, so the result can be stored as m_rgnClip.
  rgn.Offset(-dc.m_ptOrigin.x, -dc.m_ptOrigin.y);
  return rgn;
}

}  // namespace

int SelectClipRgn(HDC hdc, HRGN hRgn) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return ERROR;
  if (hRgn == nullptr) {
    pDC->m_bHasClip = false;
    pDC->m_rgnClip.SetEmpty();
  } else {
    RegionObject* pRgn = LookupRegion(hRgn);
    // A bad region handle returns before the clip is touched.
    if (pRgn == nullptr) return ERROR;
    pDC->m_bHasClip = true;
    pDC->m_rgnClip = pRgn->m_rgn;
  }
  pDC->UpdateVisible();
  // Describes what is left visible after area and surface have had their say, not the region
  // passed in; a simple clip outside the surface gives NULLREGION.
  return Complexity(pDC->m_rgnVisible);
}

int IntersectClipRect(HDC hdc, int nLeft, int nTop, int nRight, int nBottom) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return ERROR;
  // Must be read before m_bHasClip is set; otherwise a DC without a clip would start from its
  // unused m_rgnClip instead of its whole area.
  Region clip = CurrentClip(*pDC);
  const int dx = pDC->m_ptViewportOrg.x - pDC->m_ptWindowOrg.x;
  const int dy = pDC->m_ptViewportOrg.y - pDC->m_ptWindowOrg.y;
  // The rectangle arrives in logical units and is moved to device units, the space of the clip, by
  // the same offset LPtoDP applies.
  clip.Intersect(RECT{nLeft + dx, nTop + dy, nRight + dx, nBottom + dy});
  pDC->m_bHasClip = true;
  pDC->m_rgnClip = std::move(clip);
  pDC->UpdateVisible();
  return Complexity(pDC->m_rgnVisible);
}

int ExcludeClipRect(HDC hdc, int nLeft, int nTop, int nRight, int nBottom) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return ERROR;
  Region clip = CurrentClip(*pDC);
  const int dx = pDC->m_ptViewportOrg.x - pDC->m_ptWindowOrg.x;
  const int dy = pDC->m_ptViewportOrg.y - pDC->m_ptWindowOrg.y;
  clip.Subtract(RECT{nLeft + dx, nTop + dy, nRight + dx, nBottom + dy});
  // Set even when nothing remains: an empty clip with the flag on hides everything, while the flag
  // off means no limit at all.
  pDC->m_bHasClip = true;
  pDC->m_rgnClip = std::move(clip);
  pDC->UpdateVisible();
  return Complexity(pDC->m_rgnVisible);
}

int GetClipBox(HDC hdc, RECT* pRect) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pRect == nullptr) return ERROR;
  const RECT& b = pDC->m_rgnVisible.Bounds();
  if (pDC->m_rgnVisible.IsEmpty()) {
    *pRect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // The bounds are in surface coordinates, so the offsets are subtracted to return the box in
  // logical ones.
  const int dx = pDC->Dx();
  const int dy = pDC->Dy();
  *pRect = RECT{b.left - dx, b.top - dy, b.right - dx, b.bottom - dy};
  return Complexity(pDC->m_rgnVisible);
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return FALSE;
  return pDC->m_rgnVisible.Contains(pDC->SurfaceX(x), pDC->SurfaceY(y)) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* pRect) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pRect == nullptr) return FALSE;
  // True as soon as part of the rectangle is visible; the region itself is tested, not just its
  // bounds.
  return pDC->m_rgnVisible.Overlaps(pDC->SurfaceRect(*pRect)) ? TRUE : FALSE;
}
