// Drawing operations not yet written: each fails cleanly.
#include "platform/gdi/gdi.h"

int FillRect(HDC, const RECT*, HBRUSH) { return 0; }
int FrameRect(HDC, const RECT*, HBRUSH) { return 0; }
BOOL InvertRect(HDC, const RECT*) { return FALSE; }
BOOL PatBlt(HDC, int, int, int, int, DWORD) { return FALSE; }
BOOL MoveToEx(HDC, int, int, POINT*) { return FALSE; }
BOOL GetCurrentPositionEx(HDC, POINT*) { return FALSE; }
BOOL LineTo(HDC, int, int) { return FALSE; }
BOOL Polyline(HDC, const POINT*, int) { return FALSE; }
BOOL Rectangle(HDC, int, int, int, int) { return FALSE; }
BOOL Ellipse(HDC, int, int, int, int) { return FALSE; }
BOOL Polygon(HDC, const POINT*, int) { return FALSE; }
BOOL FloodFill(HDC, int, int, COLORREF) { return FALSE; }
BOOL ExtFloodFill(HDC, int, int, COLORREF, UINT) { return FALSE; }
COLORREF GetPixel(HDC, int, int) { return CLR_INVALID; }
COLORREF SetPixel(HDC, int, int, COLORREF) { return CLR_INVALID; }
BOOL SetPixelV(HDC, int, int, COLORREF) { return FALSE; }
BOOL BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD) { return FALSE; }
BOOL StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) { return FALSE; }
BOOL AlphaBlend(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION) { return FALSE; }
int StretchDIBits(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT, DWORD) {
  return 0;
}
HICON CreateIconIndirect(const ICONINFO*) { return nullptr; }
BOOL DestroyIcon(HICON) { return FALSE; }
BOOL GetIconInfo(HICON, ICONINFO*) { return FALSE; }
BOOL DrawIcon(HDC, int, int, HICON) { return FALSE; }
BOOL DrawStateA(HDC, HBRUSH, DRAWSTATEPROC, LPARAM, WPARAM, int, int, int, int, UINT) { return FALSE; }
HFONT CreateFontA(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, LPCSTR) {
  return nullptr;
}
HFONT CreateFontIndirectA(const LOGFONTA*) { return nullptr; }
BOOL TextOutA(HDC, int, int, LPCSTR, int) { return FALSE; }
BOOL ExtTextOutA(HDC, int, int, UINT, const RECT*, LPCSTR, UINT, const INT*) { return FALSE; }
int DrawTextA(HDC, LPCSTR, int, RECT*, UINT) { return 0; }
BOOL GetTextExtentPoint32A(HDC, LPCSTR, int, SIZE*) { return FALSE; }
BOOL GetTextMetricsA(HDC, TEXTMETRICA*) { return FALSE; }
int GetTextFaceA(HDC, int, LPSTR) { return 0; }
void* LoadImageA(HINSTANCE, LPCSTR, UINT, int, int, UINT) { return nullptr; }
HBITMAP CreateBitmapFromBmpBytes(const void*, size_t) { return nullptr; }
