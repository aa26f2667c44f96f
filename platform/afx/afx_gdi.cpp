/*
 * Wraps GDI handles in C++ objects and forwards drawing calls to the global GDI functions of the
 * same names. Two process-wide maps, one for drawing objects and one for device contexts, tie a
 * handle to its wrapper: Attach and Detach maintain the permanent entries, FromHandle adds
 * temporary ones and DeleteTempMap removes those whose handle is dead. Selecting an object into a
 * CDC sends the previous handle through FromHandle, so callers get a wrapper back even for handles
 * they never wrapped. The maps have no locking here. Create methods need an empty wrapper, and a
 * wrapper that still holds a handle deletes it on destruction.
 */
#include "platform/afx/afx_gdi.h"

#include <memory>
#include <unordered_map>

#include "platform/gdi/surface_dc.h"

namespace {

// Handle-to-wrapper maps. Permanent entries are the objects that own their
// handle; temporary ones are made by FromHandle and freed by DeleteTempMap.
// Never destroyed, so wrappers destroyed during exit can still unregister.
template <typename H, typename T>
struct HandleMap {
  // Plain pointers: the map does not own these wrappers, so each must unregister through Detach
  // before it dies.
  std::unordered_map<H, T*> m_permanent;
  // The map owns these wrappers. Each lives in its own allocation, so pointers handed out by
  // FromHandle survive a rehash and end only when the entry is erased.
  std::unordered_map<H, std::unique_ptr<T>> m_temporary;
};

HandleMap<HGDIOBJ, CGdiObject>& GdiMap() {
  // Created on first use, so a wrapper built during static initialisation of another source file
  // can already register.
  static auto* s_pMap = new HandleMap<HGDIOBJ, CGdiObject>;
  return *s_pMap;
}

HandleMap<HDC, CDC>& DcMap() {
  static auto* s_pMap = new HandleMap<HDC, CDC>;
  return *s_pMap;
}

// Gives null for any type outside these five, including the 0 that GetObjectType returns for a
// dead handle; FromHandle passes that null on to its caller.
std::unique_ptr<CGdiObject> NewWrapper(DWORD nType) {
  switch (nType) {
    case OBJ_PEN:
      return std::make_unique<CPen>();
    case OBJ_BRUSH:
      return std::make_unique<CBrush>();
    case OBJ_FONT:
      return std::make_unique<CFont>();
    case OBJ_BITMAP:
      return std::make_unique<CBitmap>();
    case OBJ_REGION:
      return std::make_unique<CRgn>();
    default:
      return nullptr;
  }
}

// The inverse of NewWrapper: it tells from the dynamic class which handle type a wrapper was made
// for, or 0 if it is none of the five. A new wrapper class must be added to both functions, or
// FromHandle will not recognise its own temporaries.
DWORD WrapperType(const CGdiObject* p) {
  if (dynamic_cast<const CPen*>(p) != nullptr) return OBJ_PEN;
  if (dynamic_cast<const CBrush*>(p) != nullptr) return OBJ_BRUSH;
  if (dynamic_cast<const CFont*>(p) != nullptr) return OBJ_FONT;
  if (dynamic_cast<const CBitmap*>(p) != nullptr) return OBJ_BITMAP;
  if (dynamic_cast<const CRgn*>(p) != nullptr) return OBJ_REGION;
  return 0;
}

}  // namespace

// ---- CGdiObject --------------------------------------------------------------

CGdiObject::~CGdiObject() {
  // Detach runs before the API call, so the map entry is gone before this object is, and
  // FromHandle cannot return a dying wrapper.
  if (m_hObject != nullptr) ::DeleteObject(Detach());
}

// Refuses a null handle and refuses to replace one already held. The Create methods below pass the
// API result straight in, so a failed creation comes out as FALSE. To reuse a wrapper, call
// DeleteObject or Detach before creating again.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (hObject == nullptr || m_hObject != nullptr) return FALSE;
  m_hObject = hObject;
  // If another wrapper already holds this handle, the newest one takes over the entry. A temporary
  // for the handle may stay in the other map, but FromHandle looks here first.
  GdiMap().m_permanent[hObject] = this;
  return TRUE;
}

// Gives up ownership without deleting: the caller must now dispose of the returned handle. Null if
// nothing was attached.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h != nullptr) {
    auto& map = GdiMap().m_permanent;
    auto it = map.find(h);
    // The entry may belong to a later wrapper attached to the same handle, or be absent because
    // this is a temporary. Only an entry that points here may go.
    if (it != map.end() && it->second == this) map.erase(it);
  }
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  // The API call comes first because it can refuse. On failure the wrapper keeps both handle and
  // map entry, so the caller can deselect the object and try again.
  if (!::DeleteObject(m_hObject)) return FALSE;
  Detach();
  return TRUE;
}

int CGdiObject::GetObject(int cbBuffer, LPVOID pBuffer) const {
  return m_hObject != nullptr ? ::GetObjectA(m_hObject, cbBuffer, pBuffer) : 0;
}

BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

// Looks for an owner first, then for a temporary, and only then makes a new temporary. The result
// belongs to the map or to its owner, so callers must not delete the pointer.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
  if (hObject == nullptr) return nullptr;
  auto& maps = GdiMap();
  auto itPermanent = maps.m_permanent.find(hObject);
  if (itPermanent != maps.m_permanent.end()) return itPermanent->second;
  const DWORD nType = ::GetObjectType(hObject);
  auto itTemp = maps.m_temporary.find(hObject);
  if (itTemp != maps.m_temporary.end()) {
    // Handle values can be reused. If a CPen temporary was made for a handle that died and the
    // same value now names a brush, the types differ (OBJ_PEN against OBJ_BRUSH) and the old
    // wrapper is replaced. Without this check the static_cast in CBrush::FromHandle would treat a
    // CPen as a CBrush.
    if (WrapperType(itTemp->second.get()) == nType) return itTemp->second.get();
    // Cleared so that the destructor, run by the erase below, does not delete the handle, which
    // may now name another live object.
    itTemp->second->m_hObject = nullptr;
    maps.m_temporary.erase(itTemp);
  }
  std::unique_ptr<CGdiObject> p = NewWrapper(nType);
  if (!p) return nullptr;
  // Set directly rather than through Attach, which would register the temporary as a permanent
  // owner.
  p->m_hObject = hObject;
  // Taken before the move below empties p.
  CGdiObject* pRaw = p.get();
  maps.m_temporary.emplace(hObject, std::move(p));
  return pRaw;
}

// Only wrappers of handles that are gone are freed: code that keeps the
// object SelectObject returned (to select it back later) keeps a valid
// pointer for as long as the handle lives.
void CGdiObject::DeleteTempMap() {
  auto& temp = GdiMap().m_temporary;
  for (auto it = temp.begin(); it != temp.end();) {
    if (::GetObjectType(it->first) == 0) {
      // The handle value is already dead; clearing it keeps the destructor from passing it to
      // DeleteObject.
      it->second->m_hObject = nullptr;
      it = temp.erase(it);
    } else {
      ++it;
    }
  }
}

// A constructor cannot report failure, so check m_hObject afterwards: it stays null if the pen
// could not be made. The CBrush colour constructor works the same way.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }

BOOL CFont::CreateFontIndirect(const LOGFONTA* pLogFont) { return Attach(::CreateFontIndirectA(pLogFont)); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR pszFacename) {
  return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                              nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, pszFacename));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC != nullptr ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* pBits) {
  return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, pBits));
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }

BOOL CRgn::CreateRectRgnIndirect(LPCRECT pRect) { return Attach(::CreateRectRgnIndirect(pRect)); }

// The result is written into the region this object already holds, so create one first, for
// example with CreateRectRgn(0, 0, 0, 0). A null source becomes a null handle, which suits
// RGN_COPY, where the second source is unused.
int CRgn::CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode) {
  return ::CombineRgn(m_hObject, pRgn1 != nullptr ? pRgn1->m_hObject : nullptr,
                      pRgn2 != nullptr ? pRgn2->m_hObject : nullptr, nCombineMode);
}

BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(m_hObject, x, y); }

int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(m_hObject, x, y); }

int CRgn::GetRgnBox(LPRECT pRect) const { return ::GetRgnBox(m_hObject, pRect); }

// ---- CDC: handle and state ---------------------------------------------------

CDC::~CDC() {
  // Does nothing once the handle is detached, which is how a derived class that releases its DC
  // differently keeps DeleteDC from being called on it.
  if (m_hDC != nullptr) ::DeleteDC(Detach());
}

// Follows the same rules as CGdiObject::Attach, with the separate map for device contexts.
BOOL CDC::Attach(HDC hDC) {
  if (hDC == nullptr || m_hDC != nullptr) return FALSE;
  m_hDC = hDC;
  DcMap().m_permanent[hDC] = this;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h != nullptr) {
    auto& map = DcMap().m_permanent;
    auto it = map.find(h);
    if (it != map.end() && it->second == this) map.erase(it);
  }
  m_hDC = nullptr;
  return h;
}

// Same search order as CGdiObject::FromHandle. No type comparison is needed for a found temporary,
// since every temporary here is a plain CDC.
CDC* CDC::FromHandle(HDC hDC) {
  if (hDC == nullptr) return nullptr;
  auto& maps = DcMap();
  auto itPermanent = maps.m_permanent.find(hDC);
  if (itPermanent != maps.m_permanent.end()) return itPermanent->second;
  auto itTemp = maps.m_temporary.find(hDC);
  if (itTemp != maps.m_temporary.end()) return itTemp->second.get();
  auto p = std::make_unique<CDC>();
  p->m_hDC = hDC;
  CDC* pRaw = p.get();
  maps.m_temporary.emplace(hDC, std::move(p));
  return pRaw;
}

void CDC::DeleteTempMap() {
  auto& temp = DcMap().m_temporary;
  for (auto it = temp.begin(); it != temp.end();) {
    if (::GetObjectType(it->first) == 0) {
      // As for drawing objects, the dead handle is cleared so that the destructor does not call
      // DeleteDC on it.
      it->second->m_hDC = nullptr;
      it = temp.erase(it);
    } else {
      ++it;
    }
  }
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  return Attach(::CreateCompatibleDC(pDC != nullptr ? pDC->m_hDC : nullptr));
}

// Unlike CGdiObject::DeleteObject, this detaches first, so the wrapper is empty afterwards even
// when the API call returns FALSE.
BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
BOOL CDC::IsPrinting() const { return IsDCPrinting(m_hDC) ? TRUE : FALSE; }

// A null pointer leaves the DC unchanged. Otherwise keep the returned wrapper and select it back
// before deleting your own pen, because an object that is still selected cannot be deleted. The
// brush, font and bitmap overloads work alike.
CPen* CDC::SelectObject(CPen* pPen) {
  if (pPen == nullptr) return nullptr;
  return CPen::FromHandle(::SelectObject(m_hDC, pPen->m_hObject));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
  if (pBrush == nullptr) return nullptr;
  return CBrush::FromHandle(::SelectObject(m_hDC, pBrush->m_hObject));
}

CFont* CDC::SelectObject(CFont* pFont) {
  if (pFont == nullptr) return nullptr;
  return CFont::FromHandle(::SelectObject(m_hDC, pFont->m_hObject));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  if (pBitmap == nullptr) return nullptr;
  return CBitmap::FromHandle(::SelectObject(m_hDC, pBitmap->m_hObject));
}

// A region becomes the clip region and yields a region code, not a previous object. Null is not
// ignored as in the other overloads: it reaches SelectClipRgn, which then removes the clipping.
// The call is virtual, so overrides of SelectClipRgn take part.
int CDC::SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  if (pObject == nullptr) return nullptr;
  return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

// Works on raw handles: no wrapper is looked up or created for the previous object.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }

CGdiObject* CDC::SelectStockObject(int nIndex) {
  HGDIOBJ hObject = ::GetStockObject(nIndex);
  if (hObject == nullptr) return nullptr;
  return CGdiObject::FromHandle(::SelectObject(m_hDC, hObject));
}

CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle(::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle(::GetCurrentObject(m_hDC, OBJ_BITMAP)); }

// This setter and the ones below return the previous value, which a caller can keep in order to
// restore it later.
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
int CDC::SetPolyFillMode(int nPolyFillMode) { return ::SetPolyFillMode(m_hDC, nPolyFillMode); }
int CDC::GetPolyFillMode() const { return ::GetPolyFillMode(m_hDC); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }

POINT CDC::SetWindowOrg(int x, int y) {
  // Receives the previous origin. The zeros are what the caller gets if the call fails without
  // filling it in; the other origin and position methods below use the same pattern.
  POINT pt{0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &pt);
  return pt;
}

POINT CDC::GetWindowOrg() const {
  POINT pt{0, 0};
  ::GetWindowOrgEx(m_hDC, &pt);
  return pt;
}

POINT CDC::OffsetWindowOrg(int nWidth, int nHeight) {
  POINT pt{0, 0};
  ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &pt);
  return pt;
}

POINT CDC::SetViewportOrg(int x, int y) {
  POINT pt{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &pt);
  return pt;
}

POINT CDC::GetViewportOrg() const {
  POINT pt{0, 0};
  ::GetViewportOrgEx(m_hDC, &pt);
  return pt;
}

POINT CDC::OffsetViewportOrg(int nWidth, int nHeight) {
  POINT pt{0, 0};
  ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &pt);
  return pt;
}

// Converts the points in place, so pPoints must hold at least nCount entries; DPtoLP does the
// reverse.
void CDC::LPtoDP(LPPOINT pPoints, int nCount) const { ::LPtoDP(m_hDC, pPoints, nCount); }
void CDC::DPtoLP(LPPOINT pPoints, int nCount) const { ::DPtoLP(m_hDC, pPoints, nCount); }

int CDC::SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, pRgn != nullptr ? pRgn->m_hObject : nullptr); }
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::IntersectClipRect(LPCRECT pRect) {
  // ERROR is the region code the API itself uses for failure, so a null rectangle looks to the
  // caller like any failed call.
  return pRect != nullptr ? ::IntersectClipRect(m_hDC, pRect->left, pRect->top, pRect->right, pRect->bottom) : ERROR;
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::ExcludeClipRect(LPCRECT pRect) {
  return pRect != nullptr ? ::ExcludeClipRect(m_hDC, pRect->left, pRect->top, pRect->right, pRect->bottom) : ERROR;
}
int CDC::GetClipBox(LPRECT pRect) const { return ::GetClipBox(m_hDC, pRect); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT pRect) const { return ::RectVisible(m_hDC, pRect); }

// ---- CDC: drawing --------------------------------------------------------------

void CDC::FillRect(LPCRECT pRect, CBrush* pBrush) {
  if (pBrush != nullptr) ::FillRect(m_hDC, pRect, pBrush->m_hObject);
}

void CDC::FrameRect(LPCRECT pRect, CBrush* pBrush) {
  if (pBrush != nullptr) ::FrameRect(m_hDC, pRect, pBrush->m_hObject);
}

void CDC::InvertRect(LPCRECT pRect) { ::InvertRect(m_hDC, pRect); }

// An opaque text call with an empty string paints just the rectangle in the background colour, so
// no brush has to be created. Code that draws opaque text afterwards must set its own background
// colour again. The global SetBkColor is called directly, so overrides of the virtual one are not
// run.
void CDC::FillSolidRect(LPCRECT pRect, COLORREF crColor) {
  ::SetBkColor(m_hDC, crColor);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, pRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor) {
  // Right and bottom are exclusive: x = 10 and cx = 5 give right = 15, which fills columns 10 to
  // 14.
  const RECT rc{x, y, x + cx, y + cy};
  FillSolidRect(&rc, crColor);
}

void CDC::Draw3dRect(LPCRECT pRect, COLORREF crTopLeft, COLORREF crBottomRight) {
  if (pRect == nullptr) return;
  Draw3dRect(pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top, crTopLeft,
             crBottomRight);
}

// The top-right and bottom-left corner pixels belong to the bottom-right
// colour, as the MFC class draws them.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF crTopLeft, COLORREF crBottomRight) {
  // With x = y = 0, cx = 10 and cy = 8, the top edge covers columns 0 to 8 and the left edge rows
  // 0 to 6. The right edge then fills column 9 and the bottom edge row 7 at full length, taking
  // corners (9, 0) and (0, 7). The background colour ends up as crBottomRight.
  FillSolidRect(x, y, cx - 1, 1, crTopLeft);
  FillSolidRect(x, y, 1, cy - 1, crTopLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, crBottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, crBottomRight);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
  return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

POINT CDC::MoveTo(int x, int y) {
  POINT pt{0, 0};
  ::MoveToEx(m_hDC, x, y, &pt);
  return pt;
}

POINT CDC::GetCurrentPosition() const {
  POINT pt{0, 0};
  ::GetCurrentPositionEx(m_hDC, &pt);
  return pt;
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Polyline(const POINT* pPoints, int nCount) { return ::Polyline(m_hDC, pPoints, nCount); }
BOOL CDC::Polygon(const POINT* pPoints, int nCount) { return ::Polygon(m_hDC, pPoints, nCount); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT pRect) {
  return pRect != nullptr ? ::Rectangle(m_hDC, pRect->left, pRect->top, pRect->right, pRect->bottom) : FALSE;
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT pRect) {
  return pRect != nullptr ? ::Ellipse(m_hDC, pRect->left, pRect->top, pRect->right, pRect->bottom) : FALSE;
}
BOOL CDC::FloodFill(int x, int y, COLORREF crColor) { return ::FloodFill(m_hDC, x, y, crColor); }
BOOL CDC::ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType) {
  return ::ExtFloodFill(m_hDC, x, y, crColor, nFillType);
}
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
BOOL CDC::SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  // A null source DC is passed on as a null handle, which fits raster operations that read no
  // source, such as BLACKNESS or PATCOPY.
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
  return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                      nSrcWidth, nSrcHeight, dwRop);
}

// DST_BITMAP is added here, so nFlags should carry only state bits; another image type would be
// ORed into it and give a different type. The bitmap handle travels in the LPARAM, and the null
// argument is the drawing callback, which bitmaps do not use.
BOOL CDC::DrawState(POINT pt, SIZE size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush) {
  return ::DrawStateA(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y, size.cx, size.cy,
                      nFlags | DST_BITMAP);
}

BOOL CDC::DrawState(POINT pt, SIZE size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush) {
  if (pBitmap == nullptr) return FALSE;
  // The HBITMAP argument selects the bitmap overload above rather than the HICON one. A missing
  // brush becomes a null handle.
  return DrawState(pt, size, static_cast<HBITMAP>(pBitmap->m_hObject), nFlags,
                   pBrush != nullptr ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

BOOL CDC::DrawState(POINT pt, SIZE size, HICON hIcon, UINT nFlags, HBRUSH hBrush) {
  return ::DrawStateA(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y, size.cx, size.cy,
                      nFlags | DST_ICON);
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

// ---- CDC: text -------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, LPCSTR pszString, int nCount) { return ::TextOutA(m_hDC, x, y, pszString, nCount); }

// Goes through the virtual overload, so a derived class that overrides it sees both forms. The
// CString form of DrawText does likewise.
BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str.GetString(), str.GetLength()); }

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT pRect, LPCSTR pszString, UINT nCount,
                     const int* pDxWidths) {
  return ::ExtTextOutA(m_hDC, x, y, nOptions, pRect, pszString, nCount, pDxWidths);
}

int CDC::DrawText(LPCSTR pszString, int nCount, LPRECT pRect, UINT nFormat) {
  return ::DrawTextA(m_hDC, pszString, nCount, pRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT pRect, UINT nFormat) {
  return DrawText(str.GetString(), str.GetLength(), pRect, nFormat);
}

SIZE CDC::GetTextExtent(LPCSTR pszString, int nCount) const {
  // Stays 0 by 0 if measuring fails without filling it in. The extent depends on the font selected
  // in the DC, so select the font before measuring.
  SIZE size{0, 0};
  ::GetTextExtentPoint32A(m_hDC, pszString, nCount, &size);
  return size;
}

SIZE CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }

BOOL CDC::GetTextMetrics(TEXTMETRICA* pMetrics) const { return ::GetTextMetricsA(m_hDC, pMetrics); }
