// Drawing operations not yet written: each fails cleanly.
#include "platform/gdi/gdi.h"

// A null font tells the caller that nothing was created, so there is no handle to release.
HFONT CreateFontA(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, LPCSTR) {
  return nullptr;
}
HFONT CreateFontIndirectA(const LOGFONTA*) { return nullptr; }
BOOL TextOutA(HDC, int, int, LPCSTR, int) { return FALSE; }
BOOL ExtTextOutA(HDC, int, int, UINT, const RECT*, LPCSTR, UINT, const INT*) { return FALSE; }
int DrawTextA(HDC, LPCSTR, int, RECT*, UINT) { return 0; }
// The output structure is left unwritten, so the result must be tested before the size is read.
BOOL GetTextExtentPoint32A(HDC, LPCSTR, int, SIZE*) { return FALSE; }
BOOL GetTextMetricsA(HDC, TEXTMETRICA*) { return FALSE; }
int GetTextFaceA(HDC, int, LPSTR) { return 0; }

