// Icons (a colour picture with an AND mask) and DrawStateA.
#include <cstring>

#include "platform/gdi/blit.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

using namespace gdi;

namespace {

// One pixel with a non-zero top byte decides for the whole picture, and the scan stops there. A
// picture whose top bytes are all zero counts as having no alpha, not as fully transparent, so it
// is drawn through its mask.
bool HasAlpha(const Surface& s) {
  for (int y = 0; y < s.m_nHeight; ++y) {
    const std::uint32_t* p = s.Row(y);
    for (int x = 0; x < s.m_nWidth; ++x) {
      if ((p[x] >> 24) != 0) return true;
    }
  }
  return false;
}

// Draws an icon scaled to w x h at surface point (sx, sy): the destination
// is ANDed with the mask and XORed with the colour picture; a colour picture
// that carries alpha is blended by it instead.
void DrawIconSurface(DeviceContext& dc, const IconObject& icon, int sx, int sy, int w, int h) {
  const Surface& color = icon.m_color;
  const Surface& mask = icon.m_mask;
  if (color.IsEmpty() || w <= 0 || h <= 0) return;
  const bool bAlpha = HasAlpha(color);
  Surface& d = *dc.m_pSurface;
  ForEachVisible(dc, RECT{sx, sy, sx + w, sy + h}, [&](const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      // Rounds down from the offset within the unclipped box, so clipping does not shift the
      // picture. With 32 rows drawn at h = 16, offset 5 reads row 10. The offset stays below h, so
      // iy stays below the picture's height. The 64-bit product cannot overflow.
      const int iy = static_cast<int>((static_cast<std::int64_t>(y - sy) * color.m_nHeight) / h);
      std::uint32_t* pOut = d.Row(y);
      for (LONG x = r.left; x < r.right; ++x) {
        const int ix = static_cast<int>((static_cast<std::int64_t>(x - sx) * color.m_nWidth) / w);
        const std::uint32_t c = color.At(ix, iy);
        if (bAlpha) {
          const std::uint32_t a = c >> 24;
          std::uint32_t out = 0;
          for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t sc = (c >> shift) & 0xFF;
            const std::uint32_t dcv = (pOut[x] >> shift) & 0xFF;
            // Adding 127 before the division rounds to nearest: source 200 at alpha 128 over 100
            // gives (25600 + 12700 + 127) / 255 = 150.
            out |= ((sc * a + dcv * (255 - a) + 127) / 255) << shift;
          }
          pOut[x] = out;
        } else {
          // The mask may be smaller than the colour picture. Outside it the AND value is 0, which
          // clears the destination and leaves the plain colour.
          const std::uint32_t m = mask.Contains(ix, iy) ? (mask.At(ix, iy) & 0x00FFFFFF) : 0;
          // A white mask pixel with black colour keeps the destination, a black mask pixel shows
          // the colour, and white on white inverts what is there.
          pOut[x] = ((pOut[x] & m) ^ c) & 0x00FFFFFF;
        }
      }
    }
  });
}

// A grey-level test for "ink" in a picture drawn disabled or mono.
bool IsInk(std::uint32_t px) {
  const std::uint32_t r = (px >> 16) & 0xFF;
  const std::uint32_t g = (px >> 8) & 0xFF;
  const std::uint32_t b = px & 0xFF;
  // The weights add up to 100, so the limit is a grey level of 128: grey 127 is ink, grey 128 is
  // not. Pure red (7650) is ink and pure green (15045) is not. The top byte plays no part.
  return r * 30 + g * 59 + b * 11 < 128 * 100;
}

// Draws the ink of a picture in one colour at surface (sx, sy).
void DrawInk(DeviceContext& dc, const Surface& pic, int sx, int sy, int w, int h, std::uint32_t px) {
  Surface& d = *dc.m_pSurface;
  ForEachVisible(dc, RECT{sx, sy, sx + w, sy + h}, [&](const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) {
        const int ix = x - sx;
        const int iy = y - sy;
        // The box may be larger than the picture; the excess is skipped, not stretched. Pixels
        // that are not ink leave the destination as it was.
        if (pic.Contains(ix, iy) && IsInk(pic.At(ix, iy))) d.Set(x, y, px);
      }
    }
  });
}

void DrawPictureState(DeviceContext& dc, const Surface& pic, int sx, int sy, int w, int h, UINT nState,
                      HBRUSH hBrush) {
  // Disabled is tested first and wins when both state bits are set.
  if ((nState & DSS_DISABLED) != 0) {
    // Embossed: the ink in highlight one pixel down-right, then in shadow.
    DrawInk(dc, pic, sx + 1, sy + 1, w, h, PixelFromColor(GetSysColor(COLOR_3DHILIGHT)));
    // Has to come second: where the two copies overlap, the shadow must cover the highlight, which
    // then shows only along the lower right edges.
    DrawInk(dc, pic, sx, sy, w, h, PixelFromColor(GetSysColor(COLOR_3DSHADOW)));
    return;
  }
  if ((nState & DSS_MONO) != 0) {
    BrushObject* pBrush = LookupBrush(hBrush);
    // A handle that names no brush falls back to the text colour of the DC.
    const COLORREF cr = pBrush != nullptr ? pBrush->m_crColor : dc.m_crText;
    DrawInk(dc, pic, sx, sy, w, h, PixelFromColor(cr));
    return;
  }
  // The picture is not scaled: cx and cy only cut it.
  BlitSurface(dc, RECT{sx, sy, sx + w, sy + h}, pic, 0, 0, w, h, 0xCC, 0);
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* pInfo) {
  if (pInfo == nullptr) return nullptr;
  BitmapObject* pMask = LookupBitmap(pInfo->hbmMask);
  BitmapObject* pColor = LookupBitmap(pInfo->hbmColor);
  // The mask is required, while the colour bitmap is optional and its absence selects the
  // monochrome layout below.
  if (pMask == nullptr || pMask->m_surface.IsEmpty()) return nullptr;
  auto p = std::make_unique<IconObject>();
  p->m_bIcon = pInfo->fIcon != 0;
  p->m_nHotX = pInfo->xHotspot;
  p->m_nHotY = pInfo->yHotspot;
  if (pColor != nullptr) {
    p->m_color = pColor->m_surface;
    p->m_mask = pMask->m_surface;
  } else {
    // A monochrome icon: the mask's upper half is the AND mask, its lower
    // half the XOR picture.
    const Surface& m = pMask->m_surface;
    // A 32 x 64 mask gives a 32 x 32 icon. With an odd height the last row is not read, and a mask
    // of a single row has no halves and is refused.
    const int h = m.m_nHeight / 2;
    if (h == 0) return nullptr;
    p->m_mask.Resize(m.m_nWidth, h);
    p->m_color.Resize(m.m_nWidth, h);
    for (int y = 0; y < h; ++y) {
      std::memcpy(p->m_mask.Row(y), m.Row(y), sizeof(std::uint32_t) * static_cast<size_t>(m.m_nWidth));
      std::memcpy(p->m_color.Row(y), m.Row(y + h), sizeof(std::uint32_t) * static_cast<size_t>(m.m_nWidth));
    }
  }
  return reinterpret_cast<HICON>(Register(std::move(p)));
}

BOOL DestroyIcon(HICON hIcon) {
  IconObject* p = LookupIcon(hIcon);
  if (p == nullptr) return FALSE;
  Unregister(p->m_nHandle);
  return TRUE;
}

BOOL GetIconInfo(HICON hIcon, ICONINFO* pInfo) {
  IconObject* p = LookupIcon(hIcon);
  if (p == nullptr || pInfo == nullptr) return FALSE;
  // The caller receives two newly made bitmaps and has to delete them. An icon built from a
  // monochrome mask comes back as two separate pictures, so passing the result to
  // CreateIconIndirect takes the colour branch.
  BitmapObject* pColor = NewBitmap(p->m_color.m_nWidth, p->m_color.m_nHeight, 0);
  BitmapObject* pMask = NewBitmap(p->m_mask.m_nWidth, p->m_mask.m_nHeight, 0);
  if (pColor == nullptr || pMask == nullptr) return FALSE;
  pColor->m_surface = p->m_color;
  pMask->m_surface = p->m_mask;
  *pInfo = ICONINFO{p->m_bIcon ? TRUE : FALSE, p->m_nHotX, p->m_nHotY, HandleOf<HBITMAP>(pMask),
                    HandleOf<HBITMAP>(pColor)};
  return TRUE;
}

// Drawn at the system icon size, as DrawIcon does.
BOOL DrawIcon(HDC hdc, int x, int y, HICON hIcon) {
  DeviceContext* pDC = LookupDC(hdc);
  IconObject* pIcon = LookupIcon(hIcon);
  if (pDC == nullptr || pIcon == nullptr) return FALSE;
  // A valid DC without a surface has nothing to draw on, which counts as success.
  if (pDC->m_pSurface == nullptr) return TRUE;
  DrawIconSurface(*pDC, *pIcon, pDC->SurfaceX(x), pDC->SurfaceY(y), GetSystemMetrics(SM_CXICON),
                  GetSystemMetrics(SM_CYICON));
  return TRUE;
}

BOOL DrawStateA(HDC hdc, HBRUSH hBrush, DRAWSTATEPROC pProc, LPARAM lData, WPARAM wData, int x, int y, int cx,
                int cy, UINT uFlags) {
  DeviceContext* pDC = LookupDC(hdc);
  if (pDC == nullptr) return FALSE;
  // The low four bits choose what lData means and the rest how it is drawn: DST_BITMAP |
  // DSS_DISABLED is 0x24, which splits into 4 and 0x20.
  const UINT nType = uFlags & 0x000F;
  const UINT nState = uFlags & 0xFFF0;
  switch (nType) {
    case DST_BITMAP: {
      BitmapObject* pBitmap = LookupBitmap(reinterpret_cast<HBITMAP>(lData));
      if (pBitmap == nullptr) return FALSE;
      const Surface& pic = pBitmap->m_surface;
      // Zero asks for the picture's own size in that direction. A negative size draws nothing but
      // still returns TRUE.
      if (cx == 0) cx = pic.m_nWidth;
      if (cy == 0) cy = pic.m_nHeight;
      if (pDC->m_pSurface != nullptr && cx > 0 && cy > 0) {
        DrawPictureState(*pDC, pic, pDC->SurfaceX(x), pDC->SurfaceY(y), cx, cy, nState, hBrush);
      }
      return TRUE;
    }
    case DST_ICON: {
      IconObject* pIcon = LookupIcon(reinterpret_cast<HICON>(lData));
      if (pIcon == nullptr) return FALSE;
      if (cx == 0) cx = pIcon->m_color.m_nWidth;
      if (cy == 0) cy = pIcon->m_color.m_nHeight;
      if (pDC->m_pSurface != nullptr) {
        if ((nState & (DSS_DISABLED | DSS_MONO)) != 0) {
          DrawPictureState(*pDC, pIcon->m_color, pDC->SurfaceX(x), pDC->SurfaceY(y), cx, cy, nState, hBrush);
        } else {
          // The normal state uses the icon's own size; cx and cy matter only to the disabled and
          // mono drawing above.
          DrawIconSurface(*pDC, *pIcon, pDC->SurfaceX(x), pDC->SurfaceY(y), pIcon->m_color.m_nWidth,
                          pIcon->m_color.m_nHeight);
        }
      }
      return TRUE;
    }
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      const auto* pszText = reinterpret_cast<LPCSTR>(lData);
      if (pszText == nullptr) return FALSE;
      // A zero wData means the text ends at its NUL, so the null test must come before strlen.
      const int nLength = wData != 0 ? static_cast<int>(wData) : static_cast<int>(std::strlen(pszText));
      // Measures only when a dimension is missing, and a size the caller gave is kept.
      if (cx == 0 || cy == 0) {
        SIZE size{0, 0};
        GetTextExtentPoint32A(hdc, pszText, nLength, &size);
        if (cx == 0) cx = size.cx;
        if (cy == 0) cy = size.cy;
      }
      RECT rc{x, y, x + cx, y + cy};
      // Keeps DrawTextA from filling the background behind the letters; the old mode is put back
      // afterwards.
      const int nOldMode = SetBkMode(hdc, TRANSPARENT);
      DrawTextA(hdc, pszText, nLength, &rc, DT_LEFT | DT_TOP | DT_SINGLELINE | (nType == DST_TEXT ? DT_NOPREFIX : 0));
      SetBkMode(hdc, nOldMode);
      return TRUE;
    }
    case DST_COMPLEX: {
      if (pProc == nullptr) return FALSE;
      POINT ptOld{0, 0};
      // Moves the origin so that the callback draws from (0, 0). The earlier origin is kept and
      // set back as an absolute value, which also undoes any origin change the callback made.
      OffsetViewportOrgEx(hdc, x, y, &ptOld);
      const BOOL bOk = pProc(hdc, lData, wData, cx, cy);
      SetViewportOrgEx(hdc, ptOld.x, ptOld.y, nullptr);
      return bOk;
    }
    default:
      return FALSE;
  }
}
