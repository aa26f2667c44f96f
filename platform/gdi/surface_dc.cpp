/*
 * Wraps a surface in a device context, so that drawing by handle lands in its pixels, and lets
 * callers move the drawing area or flag printing.
 */
#include "platform/gdi/surface_dc.h"

#include "platform/gdi/device_context.h"

using namespace gdi;

HDC CreateSurfaceDC(Surface* pSurface, POINT ptOrigin, const Region& rgnClip) {
  if (pSurface == nullptr) return nullptr;
  DeviceContext* pDC = NewDC(false);
  // The DC keeps the pointer, not a copy of the pixels, so the surface must outlive it.
  pDC->m_pSurface = pSurface;
  pDC->m_ptOrigin = ptOrigin;
  pDC->m_rgnArea = rgnClip;
  pDC->UpdateVisible();
  return HandleOf<HDC>(pDC);
}

void DestroySurfaceDC(HDC hdc) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC != nullptr) DeleteDCObject(pDC);
}

BOOL SetSurfaceDCArea(HDC hdc, POINT ptOrigin, const Region& rgnClip) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr || pDC->m_bMemory) return FALSE;
  pDC->m_ptOrigin = ptOrigin;
  pDC->m_rgnArea = rgnClip;
  // Needed here as in CreateSurfaceDC, so that the visible region follows the new origin and area.
  pDC->UpdateVisible();
  return TRUE;
}

Surface* SurfaceOfDC(HDC hdc) {
  DeviceContext* pDC = LookupDC(hdc);
  return pDC != nullptr ? pDC->m_pSurface : nullptr;
}

void SetDCPrinting(HDC hdc, bool bPrinting) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC != nullptr) pDC->m_bPrinting = bPrinting;
}

bool IsDCPrinting(HDC hdc) {
  DeviceContext* pDC = LookupDC(hdc);
  return pDC != nullptr && pDC->m_bPrinting;
}
