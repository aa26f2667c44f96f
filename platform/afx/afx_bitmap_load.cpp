// CBitmap::LoadBitmap on top of the program's bitmap resources. Kept apart
// from the rest of the GDI classes so that programs which never load
// resources do not need a resource table to link.
#include "platform/afx/afx_gdi.h"

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
  return Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCEA(nIDResource)));
}

BOOL CBitmap::LoadBitmap(LPCSTR pszResourceName) { return Attach(::LoadBitmapA(nullptr, pszResourceName)); }
