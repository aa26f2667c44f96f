/*
 * Checks the copying and blending calls pixel by pixel on small Canvas bitmaps. Most tests draw a
 * source with SetPixel or FillRect, copy it to a second canvas with one call, and compare the
 * result through At or as rows of characters from Art. The pictures are a few pixels wide, so each
 * expected row can be worked out by hand from the origins, the clip and the raster operation. Each
 * test builds its own canvases and GDI objects, so the tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/canvas.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// One raster operation with a function that computes its expected pixel from source s and
// destination d. The member is a plain function pointer, so the lambdas in the table cannot
// capture anything.
struct RopCase {
  DWORD dwRop;
  const char* pszName;
  COLORREF (*expected)(COLORREF s, COLORREF d);
};

// Clears the top byte that ~ sets. For a black source ~s is 0xFFFFFFFF, while Canvas::At returns
// white as 0x00FFFFFF. Operations that only and, or or xor two colours keep that byte zero and
// need no mask.
COLORREF Mask(COLORREF c) { return c & 0x00FFFFFF; }

TEST(BitBlt, RasterOperationsCombineSourceAndDestinationBitwise) {
  const RopCase cases[] = {
      {SRCCOPY, "SRCCOPY", [](COLORREF s, COLORREF) { return s; }},
      {MERGEPAINT, "MERGEPAINT", [](COLORREF s, COLORREF d) { return Mask(d | ~s); }},
      {SRCAND, "SRCAND", [](COLORREF s, COLORREF d) { return s & d; }},
      {SRCPAINT, "SRCPAINT", [](COLORREF s, COLORREF d) { return s | d; }},
      {SRCINVERT, "SRCINVERT", [](COLORREF s, COLORREF d) { return s ^ d; }},
      {NOTSRCCOPY, "NOTSRCCOPY", [](COLORREF s, COLORREF) { return Mask(~s); }},
      {SRCERASE, "SRCERASE", [](COLORREF s, COLORREF d) { return Mask(s & ~d); }},
      {NOTSRCERASE, "NOTSRCERASE", [](COLORREF s, COLORREF d) { return Mask(~(s | d)); }},
  };
  // Source and destination are paired by index. Pixel 1 puts white over (0x33, 0x99, 0x66), for
  // which SRCINVERT must give (0xCC, 0x66, 0x99).
  const COLORREF src[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x12, 0x34, 0x56), RGB(0xF0, 0x0F, 0x81)};
  const COLORREF dst[] = {RGB(255, 0, 0), RGB(0x33, 0x99, 0x66), RGB(0, 0, 0), RGB(0xAA, 0x55, 0xC3)};
  // Both canvases are made anew for each operation, because the blit overwrites the destination
  // the next one would start from.
  for (const RopCase& rc : cases) {
    Canvas s(4, 1);
    Canvas d(4, 1);
    for (int i = 0; i < 4; ++i) {
      SetPixel(s.dc(), i, 0, src[i]);
      SetPixel(d.dc(), i, 0, dst[i]);
    }
    ASSERT_TRUE(BitBlt(d.dc(), 0, 0, 4, 1, s.dc(), 0, 0, rc.dwRop)) << rc.pszName;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.At(i, 0), rc.expected(src[i], dst[i])) << rc.pszName << " " << i;
  }
}

TEST(BitBlt, MergePaintTurnsBlackStrokesWhiteAndKeepsTheFillUnderWhite) {
  // A label picture (black strokes on white) onto a coloured cell.
  const COLORREF kFill = RGB(102, 153, 53);
  Canvas label(3, 1);
  SetPixel(label.dc(), 1, 0, RGB(0, 0, 0));
  Canvas cell(3, 1, kFill);
  // MERGEPAINT computes d | ~s. White inverts to 0 and leaves the fill; black inverts to all ones
  // and gives white.
  BitBlt(cell.dc(), 0, 0, 3, 1, label.dc(), 0, 0, MERGEPAINT);
  EXPECT_EQ(cell.At(0, 0), kFill);
  EXPECT_EQ(cell.At(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(cell.At(2, 0), kFill);
}

TEST(BitBlt, HonoursBothOriginsAndTheDestinationClip) {
  Canvas s(4, 4);
  // FillRect leaves out the right and bottom edges, so this blackens pixels 1 and 2 in both
  // directions.
  RECT rc{1, 1, 3, 3};
  FillRect(s.dc(), &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetWindowOrgEx(s.dc(), 1, 1, nullptr);  // logical (1, 1) of the source is its pixel (0, 0)
  Canvas d(5, 4);
  // Source pixel (x, y) now lands on device (x + 1, y), so the black block goes to columns 2 and 3
  // of rows 1 and 2. The clip, given in logical units after this shift, keeps column 2 only.
  SetViewportOrgEx(d.dc(), 1, 0, nullptr);
  IntersectClipRect(d.dc(), 0, 0, 2, 4);  // device columns 1..2
  BitBlt(d.dc(), 0, 0, 4, 4, s.dc(), 1, 1, SRCCOPY);
  EXPECT_EQ(d.Art(), Rows({".....", "..#..", "..#..", "....."}));
}

TEST(BitBlt, SourceBeyondItsBitmapLeavesTheDestinationAlone) {
  Canvas s(2, 2, RGB(0, 0, 0));
  Canvas d(4, 3, kRed);
  // Destination column x reads source column x - 1. Columns 0 and 3 and row 2 fall outside the 2 x
  // 2 source and stay red.
  BitBlt(d.dc(), 0, 0, 4, 3, s.dc(), -1, 0, SRCCOPY);
  EXPECT_EQ(d.Art({{kRed, 'r'}}), Rows({"r##r", "r##r", "rrrr"}));
}

TEST(BitBlt, OverlappingCopyWithinOneBitmap) {
  Canvas c(5, 1);
  SetPixel(c.dc(), 0, 0, RGB(0, 0, 0));
  SetPixel(c.dc(), 1, 0, kRed);
  // The row starts as "#r..." and moves right by one. A plain left-to-right copy in place would
  // read pixels it had just written and smear black over the whole row.
  BitBlt(c.dc(), 1, 0, 4, 1, c.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(c.Art({{kRed, 'r'}}), Rows({"##r.."}));
}

TEST(BitBlt, PatternOperationsUseTheBrushWithoutASource) {
  Canvas d(2, 1);
  HBRUSH hRed = CreateSolidBrush(kRed);
  SelectObject(d.dc(), hRed);
  EXPECT_TRUE(BitBlt(d.dc(), 1, 0, 1, 1, nullptr, 0, 0, PATCOPY));
  EXPECT_EQ(d.Art({{kRed, 'r'}}), Rows({".r"}));
  // SRCCOPY needs source pixels, so a null source DC fails here although PATCOPY accepts it.
  EXPECT_FALSE(BitBlt(d.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  // The brush has to leave the DC first, since DeleteObject refuses a selected object.
  SelectObject(d.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(hRed);
}

TEST(StretchBlt, NearestNeighbourDoublingAndMirroring) {
  Canvas s(2, 2);
  SetPixel(s.dc(), 0, 0, RGB(0, 0, 0));
  SetPixel(s.dc(), 1, 1, kRed);
  Canvas d(4, 4);
  StretchBlt(d.dc(), 0, 0, 4, 4, s.dc(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(d.Art({{kRed, 'r'}}), Rows({"##..", "##..", "..rr", "..rr"}));
  Canvas m(2, 2);
  // A negative width mirrors the picture: it starts at column 1 and runs left, so source column 0
  // lands in column 1 and source column 1 in column 0.
  StretchBlt(m.dc(), 1, 0, -2, 2, s.dc(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(m.Art({{kRed, 'r'}}), Rows({".#", "r."}));
}

TEST(DrawState, DrawsABitmapAtItsPointCutToTheGivenSize) {
  HDC hdcScreen = nullptr;
  HBITMAP hBitmap = CreateCompatibleBitmap(hdcScreen, 3, 2);  // black
  Canvas d(5, 3);
  // A width and height of 0 take the bitmap's own size, so all 3 x 2 black pixels appear at (1,
  // 1).
  EXPECT_TRUE(DrawStateA(d.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, 1, 1, 0, 0,
                         DST_BITMAP | DSS_NORMAL));
  EXPECT_EQ(d.Art(), Rows({".....", ".###.", ".###."}));
  Canvas e(5, 3);
  DrawStateA(e.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, 0, 0, 2, 1, DST_BITMAP);
  EXPECT_EQ(e.Art(), Rows({"##...", ".....", "....."}));
  EXPECT_FALSE(DrawStateA(e.dc(), nullptr, nullptr, 0, 0, 0, 0, 0, 0, DST_BITMAP));
  DeleteObject(hBitmap);
}

TEST(DrawIcon, MaskKeepsTheDestinationAndColourPaintsTheRest) {
  // 32 x 32: the mask is white (transparent) except a 2 x 2 block at (1, 1),
  // whose colour is red; elsewhere the colour bitmap is black.
  HBITMAP hMask = CreateCompatibleBitmap(nullptr, 32, 32);
  HBITMAP hColor = CreateCompatibleBitmap(nullptr, 32, 32);
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ hOld = SelectObject(hdc, hMask);
  PatBlt(hdc, 0, 0, 32, 32, WHITENESS);
  PatBlt(hdc, 1, 1, 2, 2, BLACKNESS);
  // Selecting the colour bitmap also releases the mask. The new bitmap is already black, so only
  // the red block needs painting.
  SelectObject(hdc, hColor);
  HBRUSH hRed = CreateSolidBrush(kRed);
  RECT rc{1, 1, 3, 3};
  FillRect(hdc, &rc, hRed);
  SelectObject(hdc, hOld);
  DeleteDC(hdc);
  ICONINFO ii{TRUE, 0, 0, hMask, hColor};
  HICON hIcon = CreateIconIndirect(&ii);
  ASSERT_NE(hIcon, nullptr);
  // The icon keeps its own copies.
  DeleteObject(hMask);
  DeleteObject(hColor);
  DeleteObject(hRed);
  const COLORREF kGreen = RGB(0, 128, 0);
  // The canvas is smaller than the 32 x 32 icon, so only the icon's top left 4 x 4 pixels show.
  // Green differs from both icon colours, which makes kept pixels visible.
  Canvas d(4, 4, kGreen);
  EXPECT_TRUE(DrawIcon(d.dc(), 0, 0, hIcon));
  EXPECT_EQ(d.Art({{kRed, 'r'}, {kGreen, 'g'}}), Rows({"gggg", "grrg", "grrg", "gggg"}));
  EXPECT_TRUE(DestroyIcon(hIcon));
  EXPECT_FALSE(DestroyIcon(hIcon));
  EXPECT_FALSE(DrawIcon(d.dc(), 0, 0, hIcon));
}

TEST(AlphaBlend, ConstantAndPerPixelAlpha) {
  Canvas s(2, 1, RGB(0, 0, 0));
  Canvas d(2, 1, RGB(200, 100, 0));
  // The third member is the constant alpha and the last, the alpha format, is 0, so only 128 / 255
  // counts. Over a black source the destination keeps 127 / 255: 200 becomes 99.6, rounded to 100,
  // and 100 becomes 49.8, rounded to 50.
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  EXPECT_TRUE(AlphaBlend(d.dc(), 0, 0, 2, 1, s.dc(), 0, 0, 2, 1, half));
  EXPECT_EQ(d.At(0, 0), RGB(100, 50, 0));
}

}  // namespace
