// MFC-like wrappers of the GDI: drawing objects (CGdiObject and its pens,
// brushes, fonts, bitmaps and regions) and the device context CDC. Objects
// own their handle and delete it when destroyed; FromHandle gives a
// temporary wrapper for a handle nobody wraps yet. DeleteTempMap (for the
// message loop to call when idle) frees the temporaries of handles that no
// longer exist; a temporary of a live handle stays valid.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/base/win_types.h"
#include "platform/gdi/gdi.h"

class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;

  operator HGDIOBJ() const { return m_hObject; }  // NOLINT: implicit like the MFC class
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  // Deletes the handle; fails (and keeps it) while it is selected somewhere.
  BOOL DeleteObject();
  int GetObject(int cbBuffer, LPVOID pBuffer) const;
  BOOL CreateStockObject(int nIndex);

  // The wrapper of a handle: the object it is attached to, or a temporary
  // one of the right class (CPen, CBrush, CFont, CBitmap, CRgn).
  static CGdiObject* FromHandle(HGDIOBJ hObject);
  static void DeleteTempMap();
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int nPenStyle, int nWidth, COLORREF crColor);
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
  operator HPEN() const { return m_hObject; }  // NOLINT
  static CPen* FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor);
  BOOL CreateSolidBrush(COLORREF crColor);
  BOOL CreateSysColorBrush(int nIndex);
  operator HBRUSH() const { return m_hObject; }  // NOLINT
  static CBrush* FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTA* pLogFont);
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCSTR pszFacename);
  int GetLogFont(LOGFONTA* pLogFont) const { return GetObject(sizeof(LOGFONTA), pLogFont); }
  operator HFONT() const { return m_hObject; }  // NOLINT
  static CFont* FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
};

class CDC;
class CBitmap : public CGdiObject {
 public:
  // A bitmap resource of the program (LoadBitmapA).
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadBitmap(LPCSTR pszResourceName);
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* pBits);
  int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
  operator HBITMAP() const { return m_hObject; }  // NOLINT
  static CBitmap* FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(LPCRECT pRect);
  int CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode);
  BOOL PtInRegion(int x, int y) const;
  int OffsetRgn(int x, int y);
  int GetRgnBox(LPRECT pRect) const;
  operator HRGN() const { return m_hObject; }  // NOLINT
  static CRgn* FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }
};

// A device context. The destructor deletes an owned DC (one made by
// CreateCompatibleDC or attached); the window DC classes detach theirs
// first and release them their own way.
class CDC {
 public:
  CDC() = default;
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;

  operator HDC() const { return m_hDC; }  // NOLINT: implicit like the MFC class
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL Attach(HDC hDC);
  HDC Detach();
  static CDC* FromHandle(HDC hDC);
  static void DeleteTempMap();

  BOOL CreateCompatibleDC(CDC* pDC);
  BOOL DeleteDC();
  int SaveDC();
  BOOL RestoreDC(int nSavedDC);
  int GetDeviceCaps(int nIndex) const;
  BOOL IsPrinting() const;

  // Selection returns the previous object's wrapper (maybe temporary).
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  virtual CFont* SelectObject(CFont* pFont);
  CBitmap* SelectObject(CBitmap* pBitmap);
  int SelectObject(CRgn* pRgn);
  CGdiObject* SelectObject(CGdiObject* pObject);
  HGDIOBJ SelectObject(HGDIOBJ hObject);
  virtual CGdiObject* SelectStockObject(int nIndex);
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  int SetBkMode(int nBkMode);
  int GetBkMode() const;
  virtual COLORREF SetBkColor(COLORREF crColor);
  COLORREF GetBkColor() const;
  virtual COLORREF SetTextColor(COLORREF crColor);
  COLORREF GetTextColor() const;
  int SetPolyFillMode(int nPolyFillMode);
  int GetPolyFillMode() const;
  int SetROP2(int nDrawMode);

  virtual POINT SetWindowOrg(int x, int y);
  POINT SetWindowOrg(POINT pt) { return SetWindowOrg(pt.x, pt.y); }
  POINT GetWindowOrg() const;
  POINT OffsetWindowOrg(int nWidth, int nHeight);
  virtual POINT SetViewportOrg(int x, int y);
  POINT SetViewportOrg(POINT pt) { return SetViewportOrg(pt.x, pt.y); }
  POINT GetViewportOrg() const;
  POINT OffsetViewportOrg(int nWidth, int nHeight);
  void LPtoDP(LPPOINT pPoints, int nCount = 1) const;
  void DPtoLP(LPPOINT pPoints, int nCount = 1) const;

  virtual int SelectClipRgn(CRgn* pRgn);
  int IntersectClipRect(int x1, int y1, int x2, int y2);
  int IntersectClipRect(LPCRECT pRect);
  int ExcludeClipRect(int x1, int y1, int x2, int y2);
  int ExcludeClipRect(LPCRECT pRect);
  virtual int GetClipBox(LPRECT pRect) const;
  BOOL PtVisible(int x, int y) const;
  BOOL RectVisible(LPCRECT pRect) const;

  void FillRect(LPCRECT pRect, CBrush* pBrush);
  void FrameRect(LPCRECT pRect, CBrush* pBrush);
  void InvertRect(LPCRECT pRect);
  // Fills with a colour; like MFC it leaves the background colour set to it.
  void FillSolidRect(LPCRECT pRect, COLORREF crColor);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor);
  // A one-pixel frame: crTopLeft on the top and left edges, crBottomRight on
  // the bottom and right edges, all inside the rectangle.
  void Draw3dRect(LPCRECT pRect, COLORREF crTopLeft, COLORREF crBottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF crTopLeft, COLORREF crBottomRight);
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);

  POINT MoveTo(int x, int y);
  POINT MoveTo(POINT pt) { return MoveTo(pt.x, pt.y); }
  POINT GetCurrentPosition() const;
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT pt) { return LineTo(pt.x, pt.y); }
  BOOL Polyline(const POINT* pPoints, int nCount);
  BOOL Polygon(const POINT* pPoints, int nCount);
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  BOOL Rectangle(LPCRECT pRect);
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  BOOL Ellipse(LPCRECT pRect);
  BOOL FloodFill(int x, int y, COLORREF crColor);
  BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType);
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT pt) const { return GetPixel(pt.x, pt.y); }
  COLORREF SetPixel(int x, int y, COLORREF crColor);
  COLORREF SetPixel(POINT pt, COLORREF crColor) { return SetPixel(pt.x, pt.y, crColor); }
  BOOL SetPixelV(int x, int y, COLORREF crColor);

  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, DWORD dwRop);
  BOOL DrawState(POINT pt, SIZE size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush = nullptr);
  BOOL DrawState(POINT pt, SIZE size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush = nullptr);
  BOOL DrawState(POINT pt, SIZE size, HICON hIcon, UINT nFlags, HBRUSH hBrush = nullptr);
  BOOL DrawIcon(int x, int y, HICON hIcon);
  BOOL DrawIcon(POINT pt, HICON hIcon) { return DrawIcon(pt.x, pt.y, hIcon); }

  virtual BOOL TextOut(int x, int y, LPCSTR pszString, int nCount);
  BOOL TextOut(int x, int y, const CString& str);
  virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT pRect, LPCSTR pszString, UINT nCount,
                          const int* pDxWidths);
  virtual int DrawText(LPCSTR pszString, int nCount, LPRECT pRect, UINT nFormat);
  int DrawText(const CString& str, LPRECT pRect, UINT nFormat);
  SIZE GetTextExtent(LPCSTR pszString, int nCount) const;
  SIZE GetTextExtent(const CString& str) const;
  BOOL GetTextMetrics(TEXTMETRICA* pMetrics) const;
};
