// The GDI-style drawing API of the platform: device contexts, drawing
// objects, shapes, bit-block transfers, text, bitmaps and icons, and the
// system colours and metrics. All drawing is software rendering onto 32-bit
// surfaces; results follow Windows' pixel rules (right and bottom edges are
// exclusive, a line omits its last pixel, opaque text boxes its cells).
//
// Handles are checked: an unknown or deleted handle makes a call fail with
// its documented failure value instead of touching memory.
//
// Like the programs' windows, drawing belongs to the user-interface thread;
// only the font files and glyph caches are shared safely between threads.
//
// Fonts: every face name draws with the same Song glyphs (the programs ask
// for "宋体" only). The height's absolute value is the pixel size (SimSun has
// no internal leading, so cell and character heights agree); width,
// escapement and orientation are not used. Weights from 600 up draw bold.
#pragma once

#include "platform/base/win_types.h"
#include "platform/gdi/gdi_types.h"

// ---- Objects -------------------------------------------------------------
HGDIOBJ GetStockObject(int nIndex);
// Returns the object that was selected before, or null on failure. Selecting
// a region sets the clip region and returns its complexity instead (as a
// small integer cast to a handle), as Windows does.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject);
// Fails (FALSE) while the object is selected into a device context.
// Deleting a stock object is accepted and does nothing.
BOOL DeleteObject(HGDIOBJ hObject);
int GetObjectA(HGDIOBJ hObject, int cbBuffer, LPVOID pBuffer);
DWORD GetObjectType(HGDIOBJ hObject);
// DCs have their own handle type here; OBJ_DC or OBJ_MEMDC.
inline DWORD GetObjectType(HDC hdc) { return GetObjectType(reinterpret_cast<HGDIOBJ>(hdc)); }
// OBJ_PEN, OBJ_BRUSH, OBJ_FONT or OBJ_BITMAP.
HGDIOBJ GetCurrentObject(HDC hdc, UINT uType);

HPEN CreatePen(int nStyle, int nWidth, COLORREF crColor);
HPEN CreatePenIndirect(const LOGPEN* pLogPen);
HBRUSH CreateSolidBrush(COLORREF crColor);
HBRUSH CreateBrushIndirect(const LOGBRUSH* pLogBrush);
HBRUSH GetSysColorBrush(int nIndex);

// Bitmaps are 32 bits per pixel; a compatible bitmap starts black.
HBITMAP CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight);
// nBitCount 1 or 32 (1-bit rows padded to 16 bits as Windows lays them out,
// stored as black and white); pBits may be null.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* pBits);
// A 32-bit top-down or bottom-up section; *ppvBits receives the pixels
// (0x00RRGGBB, rows of 4*width bytes, top row first).
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pInfo, UINT nUsage, void** ppvBits, void* hSection,
                         DWORD dwOffset);

// ---- Regions ---------------------------------------------------------------
HRGN CreateRectRgn(int nLeft, int nTop, int nRight, int nBottom);
HRGN CreateRectRgnIndirect(const RECT* pRect);
BOOL SetRectRgn(HRGN hRgn, int nLeft, int nTop, int nRight, int nBottom);
int CombineRgn(HRGN hDest, HRGN hSrc1, HRGN hSrc2, int nMode);
int OffsetRgn(HRGN hRgn, int dx, int dy);
int GetRgnBox(HRGN hRgn, RECT* pRect);
BOOL PtInRegion(HRGN hRgn, int x, int y);
BOOL RectInRegion(HRGN hRgn, const RECT* pRect);
BOOL FillRgn(HDC hdc, HRGN hRgn, HBRUSH hBrush);

// ---- Device contexts -------------------------------------------------------
// A memory DC with a 1x1 default bitmap selected; hdc may be null.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int nSavedDC);
int GetDeviceCaps(HDC hdc, int nIndex);

int SetBkMode(HDC hdc, int nMode);
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF crColor);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF crColor);
COLORREF GetTextColor(HDC hdc);
int SetPolyFillMode(HDC hdc, int nMode);
int GetPolyFillMode(HDC hdc);
int SetROP2(HDC hdc, int nDrawMode);
int GetROP2(HDC hdc);

// Logical (x, y) maps to device (x - windowOrg.x + viewportOrg.x, ...).
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* pOld);
BOOL GetWindowOrgEx(HDC hdc, POINT* pPoint);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* pOld);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* pOld);
BOOL GetViewportOrgEx(HDC hdc, POINT* pPoint);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* pOld);
BOOL LPtoDP(HDC hdc, POINT* pPoints, int nCount);
BOOL DPtoLP(HDC hdc, POINT* pPoints, int nCount);

// Clipping. The region of SelectClipRgn is in device coordinates; the
// rectangles of IntersectClipRect/ExcludeClipRect are logical.
int SelectClipRgn(HDC hdc, HRGN hRgn);
int IntersectClipRect(HDC hdc, int nLeft, int nTop, int nRight, int nBottom);
int ExcludeClipRect(HDC hdc, int nLeft, int nTop, int nRight, int nBottom);
// The smallest logical rectangle around the visible part of the DC.
int GetClipBox(HDC hdc, RECT* pRect);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* pRect);

// ---- Shapes ----------------------------------------------------------------
int FillRect(HDC hdc, const RECT* pRect, HBRUSH hBrush);
int FrameRect(HDC hdc, const RECT* pRect, HBRUSH hBrush);
BOOL InvertRect(HDC hdc, const RECT* pRect);
BOOL PatBlt(HDC hdc, int x, int y, int nWidth, int nHeight, DWORD dwRop);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* pOld);
BOOL GetCurrentPositionEx(HDC hdc, POINT* pPoint);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* pPoints, int nCount);
BOOL Rectangle(HDC hdc, int nLeft, int nTop, int nRight, int nBottom);
BOOL Ellipse(HDC hdc, int nLeft, int nTop, int nRight, int nBottom);
BOOL Polygon(HDC hdc, const POINT* pPoints, int nCount);
BOOL FloodFill(HDC hdc, int x, int y, COLORREF crBorder);
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF crColor, UINT nFillType);
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF crColor);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF crColor);

// ---- Bit-block transfers -------------------------------------------------
BOOL BitBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc, DWORD dwRop);
// Nearest-neighbour scaling.
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int nDestWidth, int nDestHeight, HDC hdcSrc, int xSrc,
                int ySrc, int nSrcWidth, int nSrcHeight, DWORD dwRop);
// Source-over blending of a 32-bit source (its alpha premultiplied, as
// Windows expects, when AC_SRC_ALPHA is set), scaled nearest-neighbour.
BOOL AlphaBlend(HDC hdcDest, int xDest, int yDest, int nDestWidth, int nDestHeight, HDC hdcSrc, int xSrc,
                int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);
// Draws 32-bit DIB rows (biBitCount 24 or 32, BI_RGB) at a destination
// rectangle, scaling nearest-neighbour; returns the rows drawn or 0.
int StretchDIBits(HDC hdc, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight, const void* pBits, const BITMAPINFO* pInfo, UINT nUsage,
                  DWORD dwRop);

// ---- Icons -----------------------------------------------------------------
// An icon is a colour bitmap and an AND mask of the same size: where the
// mask is white the destination shows through (XORed with the colour).
HICON CreateIconIndirect(const ICONINFO* pInfo);
BOOL DestroyIcon(HICON hIcon);
BOOL GetIconInfo(HICON hIcon, ICONINFO* pInfo);
BOOL DrawIcon(HDC hdc, int x, int y, HICON hIcon);

// DrawStateA: DST_BITMAP (lData is the HBITMAP) and DST_ICON (lData is the
// HICON) with DSS_NORMAL; DST_TEXT/DST_PREFIXTEXT draw lData as text.
// Zero cx/cy take the picture's own size. The brush and callback are unused.
using DRAWSTATEPROC = BOOL (*)(HDC, LPARAM, WPARAM, int, int);
BOOL DrawStateA(HDC hdc, HBRUSH hBrush, DRAWSTATEPROC pProc, LPARAM lData, WPARAM wData, int x, int y, int cx,
                int cy, UINT uFlags);

// ---- Fonts and text --------------------------------------------------------
HFONT CreateFontA(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD nCharSet, DWORD nOutPrecision, DWORD nClipPrecision,
                  DWORD nQuality, DWORD nPitchAndFamily, LPCSTR pszFaceName);
HFONT CreateFontIndirectA(const LOGFONTA* pLogFont);
// Text is a GBK byte string; (x, y) is the top left of its first cell.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR pszText, int nCount);
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT uOptions, const RECT* pRect, LPCSTR pszText, UINT nCount,
                 const INT* pDx);
// nCount -1 means a zero-terminated text. Returns the text's height, or 0.
int DrawTextA(HDC hdc, LPCSTR pszText, int nCount, RECT* pRect, UINT uFormat);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR pszText, int nCount, SIZE* pSize);
BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* pMetrics);
int GetTextFaceA(HDC hdc, int nCount, LPSTR pszFaceName);
// One index per character of the GBK text (a double-byte character is one);
// with GGI_MARK_NONEXISTING_GLYPHS a character no installed face draws gets
// 0xFFFF. Returns the number of characters, or GDI_ERROR.
constexpr DWORD GGI_MARK_NONEXISTING_GLYPHS = 0x0001;
constexpr DWORD GDI_ERROR = 0xFFFFFFFF;
DWORD GetGlyphIndicesA(HDC hdc, LPCSTR pszText, int nCount, WORD* pIndices, DWORD fl);

// ---- Bitmap files and resources --------------------------------------------
// IMAGE_BITMAP with LR_LOADFROMFILE: pszName is a Windows-style path of a BMP
// file. Anything else (or a bad file) gives null.
void* LoadImageA(HINSTANCE hInstance, LPCSTR pszName, UINT uType, int cxDesired, int cyDesired, UINT fuLoad);
// A bitmap from the bytes of a BMP file (as embedded resources hold them);
// null when they are not a well-formed BMP.
HBITMAP CreateBitmapFromBmpBytes(const void* pData, size_t nSize);
// Bitmap resources of the running program; provided by the resource code.
HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR pszName);

// ---- System colours and metrics ---------------------------------------------
// The classic Windows scheme (button face 0xC0C0C0, navy highlight, ...).
DWORD GetSysColor(int nIndex);
int GetSystemMetrics(int nIndex);
// The driver tells the screen size (1024 x 768 until it does).
void SetScreenSize(int nWidth, int nHeight);
