/*
 * Draws the shared look of the controls pixel by pixel with plain GDI calls: frames, focus
 * rectangle and arrows in system colours, and the four message-box icons. The frame and arrow
 * functions keep no state and paint straight into the DC they are given. The icons are first
 * composed from discs and bars on an in-memory canvas, which then becomes an HICON with a colour
 * bitmap and a mask. Each icon is built on the first request and the same handle is returned from
 * then on.
 */
#include "platform/controls/classic_draw.h"

#include <array>
#include <cmath>
#include <cstring>

#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

namespace controls {

// The brush belongs to the system and must not be deleted.
void FillSysColor(HDC hdc, const RECT& rc, int nColor) { FillRect(hdc, &rc, GetSysColorBrush(nColor)); }

void DrawRaisedFrame(HDC hdc, const RECT& rc) {
  // The fill covers the whole rectangle, so it has to come before the rings.
  FillSysColor(hdc, rc, COLOR_BTNFACE);
  DrawEdgeRing(hdc, rc, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
  const RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
  DrawEdgeRing(hdc, inner, COLOR_3DLIGHT, COLOR_3DSHADOW);
}

// Takes the light and dark colours the other way round from DrawRaisedFrame.
void DrawSunkenFrame(HDC hdc, const RECT& rc) {
  DrawEdgeRing(hdc, rc, COLOR_3DSHADOW, COLOR_3DHILIGHT);
  const RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
  DrawEdgeRing(hdc, inner, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

namespace {

// Flips the 24 colour bits and keeps the top byte zero: 0x00C0C0C0 becomes 0x003F3F3F, and a
// second call brings it back. Pixels that cannot be read, such as those outside the clipping
// region, are skipped.
void InvertPixel(HDC hdc, int x, int y) {
  const COLORREF cr = GetPixel(hdc, x, y);
  if (cr == CLR_INVALID) return;
  SetPixelV(hdc, x, y, ~cr & 0x00FFFFFF);
}

}  // namespace

void DrawDottedFocusRect(HDC hdc, const RECT& rc) {
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  // A checkerboard laid over the ring: the pixels whose coordinates add up
  // to an even number flip.
  auto Dot = [&](int x, int y) {
    if (((x + y) & 1) == 0) InvertPixel(hdc, x, y);
  };
  for (int x = rc.left; x < rc.right; ++x) {
    Dot(x, rc.top);
    // A rectangle one pixel high has the same top and bottom row. Drawing it twice would flip the
    // dots back and leave nothing to see.
    if (rc.bottom - 1 > rc.top) Dot(x, rc.bottom - 1);
  }
  // The rows above have done the corners, so the columns leave out the first and last pixel; the
  // test for a one-pixel width has the same reason.
  for (int y = rc.top + 1; y < rc.bottom - 1; ++y) {
    Dot(rc.left, y);
    if (rc.right - 1 > rc.left) Dot(rc.right - 1, y);
  }
}

// Four rows, 7, 5, 3 and 1 pixels wide. In a rectangle from 0,0 to 16,16, cx is 4 and cy is 6: the
// widest row covers x 4 to 10 at y 6 and the tip is x 7 at y 9. Pointing up, the same rows are
// stacked from the bottom.
void DrawArrowGlyph(HDC hdc, const RECT& rc, COLORREF crColor, bool bDown) {
  HBRUSH hBrush = CreateSolidBrush(crColor);
  const int cx = rc.left + (rc.right - rc.left - 7) / 2;
  const int cy = rc.top + (rc.bottom - rc.top - 4) / 2;
  for (int i = 0; i < 4; ++i) {
    const int nRow = bDown ? cy + i : cy + 3 - i;
    const RECT r{cx + i, nRow, cx + 7 - i, nRow + 1};
    FillRect(hdc, &r, hBrush);
  }
  DeleteObject(hBrush);
}

// The same triangle on its side: four columns, 7, 5, 3 and 1 pixels high.
void DrawRightArrowGlyph(HDC hdc, const RECT& rc, COLORREF crColor) {
  HBRUSH hBrush = CreateSolidBrush(crColor);
  const int cx = rc.left + (rc.right - rc.left - 4) / 2;
  const int cy = rc.top + (rc.bottom - rc.top - 7) / 2;
  for (int i = 0; i < 4; ++i) {
    const RECT r{cx + i, cy + i, cx + i + 1, cy + 7 - i};
    FillRect(hdc, &r, hBrush);
  }
  DeleteObject(hBrush);
}

void DrawArrowButton(HDC hdc, const RECT& rc, bool bDown, bool bPressed, bool bEnabled) {
  if (bPressed) {
    FillSysColor(hdc, rc, COLOR_BTNFACE);
    FrameRect(hdc, &rc, GetSysColorBrush(COLOR_3DSHADOW));
  } else {
    DrawRaisedFrame(hdc, rc);
  }
  RECT rcGlyph = rc;
  if (bPressed) OffsetRect(&rcGlyph, 1, 1);
  if (bEnabled) {
    DrawArrowGlyph(hdc, rcGlyph, GetSysColor(COLOR_BTNTEXT), bDown);
  } else {
    RECT rcLight = rcGlyph;
    OffsetRect(&rcLight, 1, 1);
    // The highlight copy goes first, so the grey arrow covers it and only its lower right edge
    // shows.
    DrawArrowGlyph(hdc, rcLight, GetSysColor(COLOR_3DHILIGHT), bDown);
    DrawArrowGlyph(hdc, rcGlyph, GetSysColor(COLOR_GRAYTEXT), bDown);
  }
}

// The caller must not delete the font: it is either the one set on the control or a stock object.
HFONT ControlFont(HWND hWnd) {
  auto hFont = reinterpret_cast<HFONT>(SendMessageA(hWnd, WM_GETFONT, 0, 0));
  return hFont != nullptr ? hFont : GetStockObject(SYSTEM_FONT);
}

int FontLineHeight(HDC hdc) {
  TEXTMETRICA tm{};
  if (GetTextMetricsA(hdc, &tm) && tm.tmHeight > 0) return tm.tmHeight;
  // A fallback that keeps line heights positive when the metrics cannot be read.
  return 16;
}

// ---- Icons ------------------------------------------------------------------------
namespace {

constexpr int kIconSize = 32;

// A 32 x 32 picture with a coverage mask, drawn from simple shapes.
struct IconCanvas {
  std::array<COLORREF, kIconSize * kIconSize> m_aColor{};
  // All false at the start, so whatever no shape touches stays transparent.
  std::array<bool, kIconSize * kIconSize> m_aOpaque{};

  void Put(int x, int y, COLORREF cr) {
    // Shapes may reach over the edge; the pixels outside are dropped.
    if (x < 0 || y < 0 || x >= kIconSize || y >= kIconSize) return;
    m_aColor[static_cast<size_t>(y * kIconSize + x)] = cr;
    m_aOpaque[static_cast<size_t>(y * kIconSize + x)] = true;
  }
  void Rect(int l, int t, int r, int b, COLORREF cr) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) Put(x, y, cr);
  }
  // A disc of the given radius around a pixel-centre point, with a ring of
  // nBorder pixels in crBorder.
  void Disc(double cx, double cy, double radius, COLORREF crFill, COLORREF crBorder, double nBorder) {
    for (int y = 0; y < kIconSize; ++y) {
      for (int x = 0; x < kIconSize; ++x) {
        // Measured from the pixel's centre. With radius 14.5 and a border of 1.2, distances above
        // 13.3 up to 14.5 get the border colour.
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= radius) Put(x, y, d > radius - nBorder ? crBorder : crFill);
      }
    }
  }

  // Turns the canvas into an icon the caller owns, or returns null when the colour bitmap cannot
  // be made.
  HICON Make() const {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = kIconSize;
    // A negative height makes the rows run top down, so canvas and section share one index.
    bmi.bmiHeader.biHeight = -kIconSize;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hColor = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hColor == nullptr || pBits == nullptr) return nullptr;
    auto* pPixels = static_cast<std::uint32_t*>(pBits);
    // Mask rows are padded to 16 bits; a set bit lets the background show.
    std::array<BYTE, kIconSize * 4> aMask{};
    for (int y = 0; y < kIconSize; ++y) {
      for (int x = 0; x < kIconSize; ++x) {
        const size_t i = static_cast<size_t>(y * kIconSize + x);
        const COLORREF cr = m_aColor[i];
        // Section pixels are 0x00RRGGBB; transparent ones stay black.
        pPixels[i] = m_aOpaque[i] ? (static_cast<std::uint32_t>(GetRValue(cr)) << 16) |
                                        (static_cast<std::uint32_t>(GetGValue(cr)) << 8) | GetBValue(cr)
                                  : 0;
        // The leftmost pixel is the highest bit of its byte: x 10, y 1 sets 0x20 in byte 5.
        if (!m_aOpaque[i]) aMask[static_cast<size_t>(y * 4 + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
    }
    HBITMAP hMask = CreateBitmap(kIconSize, kIconSize, 1, 1, aMask.data());
    ICONINFO info{TRUE, 0, 0, hMask, hColor};
    HICON hIcon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies, so both bitmaps are freed here whether or not it
    // succeeded.
    DeleteObject(hMask);
    DeleteObject(hColor);
    return hIcon;
  }
};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

HICON MakeExclamation() {
  IconCanvas c;
  // A yellow warning triangle with a black rim, point up, and a black "!".
  const double ax = 16.0, ay = 2.0, bl = 1.0, br = 31.0, by = 29.0;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      if (py < ay || py > by) continue;
      // t runs from 0 at the tip to 1 at the base and spreads the two sides. For y 15, py is 15.5
      // and t is 0.5, so the row reaches from 8.5 to 23.5: x 8, 9, 22 and 23 are rim and 10 to 21
      // yellow.
      const double t = (py - ay) / (by - ay);
      const double l = ax + (bl - ax) * t, r = ax + (br - ax) * t;
      if (px < l || px > r) continue;
      const bool bRim = px < l + 1.6 || px > r - 1.6 || py > by - 1.0 || py < ay + 1.0;
      c.Put(x, y, bRim ? kBlack : RGB(255, 255, 0));
    }
  }
  c.Rect(15, 10, 18, 21, kBlack);
  c.Rect(15, 23, 18, 26, kBlack);
  return c.Make();
}

HICON MakeInformation() {
  IconCanvas c;
  c.Disc(16.0, 16.0, 14.5, kWhite, kBlack, 1.2);
  c.Rect(14, 7, 18, 11, kBlue);
  c.Rect(12, 13, 18, 15, kBlue);
  c.Rect(14, 13, 18, 24, kBlue);
  c.Rect(12, 23, 20, 25, kBlue);
  return c.Make();
}

HICON MakeStop() {
  IconCanvas c;
  c.Disc(16.0, 16.0, 14.5, RGB(255, 0, 0), RGB(128, 0, 0), 1.2);
  // Thirteen overlapping 3 by 2 blocks along each diagonal form the white cross, from x 9 to 23
  // and y 9 to 22.
  for (int i = -6; i <= 6; ++i) {
    c.Rect(15 + i, 15 + i, 18 + i, 17 + i, kWhite);
    c.Rect(15 - i, 15 + i, 18 - i, 17 + i, kWhite);
  }
  return c.Make();
}

HICON MakeQuestion() {
  IconCanvas c;
  c.Disc(16.0, 16.0, 14.5, kWhite, kBlack, 1.2);
  c.Rect(12, 7, 20, 9, kBlue);
  c.Rect(10, 9, 13, 12, kBlue);
  c.Rect(19, 9, 22, 14, kBlue);
  c.Rect(16, 14, 20, 16, kBlue);
  c.Rect(15, 16, 18, 20, kBlue);
  c.Rect(15, 22, 18, 25, kBlue);
  return c.Make();
}

}  // namespace

HICON ExclamationIcon() {
  // A null from a failed build is kept too; there is no second try.
  static HICON s_hIcon = MakeExclamation();
  return s_hIcon;
}

HICON InformationIcon() {
  static HICON s_hIcon = MakeInformation();
  return s_hIcon;
}

HICON StopIcon() {
  static HICON s_hIcon = MakeStop();
  return s_hIcon;
}

HICON QuestionIcon() {
  static HICON s_hIcon = MakeQuestion();
  return s_hIcon;
}

}  // namespace controls
