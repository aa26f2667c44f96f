// The seam between windows and the GDI: a device context that draws onto a
// window's part of a surface. Logical (0, 0) lies at `origin` (in surface
// pixels) and every output is clipped to `clip` (in surface coordinates),
// for example the window's visible area intersected with the paint region.
#pragma once

#include "platform/base/win_types.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

// The surface must outlive the DC. Returns null when surface is null.
HDC CreateSurfaceDC(Surface* pSurface, POINT ptOrigin, const Region& rgnClip);
// Releases a DC made by CreateSurfaceDC (DeleteDC does the same). Objects
// still selected into it are deselected, not deleted.
void DestroySurfaceDC(HDC hdc);
// Points an existing surface DC at a new origin and clip region (in surface
// coordinates); its selected objects and modes stay.
BOOL SetSurfaceDCArea(HDC hdc, POINT ptOrigin, const Region& rgnClip);
// The surface a DC draws on: the window's surface, or for a memory DC the
// selected bitmap's pixels. Null for an unknown DC.
Surface* SurfaceOfDC(HDC hdc);

// Whether a DC draws for a printer (CDC::IsPrinting); false for screen and
// memory DCs unless set.
void SetDCPrinting(HDC hdc, bool bPrinting);
bool IsDCPrinting(HDC hdc);
