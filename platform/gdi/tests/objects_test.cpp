/*
 * Checks the rules for GDI handles and device contexts: what selecting returns, when deletion is
 * refused, and what a DC gives back when it is restored or destroyed. The tests pass objects
 * through SelectObject and then try to delete them, because an object can go only once no DC holds
 * it. Further tests draw through a surface DC and compare every pixel with its clip region, and
 * read the fixed system colours and metrics. The screen size is shared by the whole process, so
 * the test that changes it also puts it back.
 */
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"

namespace {

TEST(Objects, SelectObjectReturnsThePreviousObjectOfItsKind) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HPEN hPen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH hBrush = CreateSolidBrush(RGB(4, 5, 6));
  // A fresh memory DC holds the stock black pen and white brush, which is what the first selection
  // of each kind returns.
  EXPECT_EQ(SelectObject(hdc, hPen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(hdc, hBrush), GetStockObject(WHITE_BRUSH));
  // Pens and brushes have separate slots: this swaps out hPen, frees it for deletion below and
  // leaves hBrush selected.
  EXPECT_EQ(SelectObject(hdc, GetStockObject(NULL_PEN)), hPen);
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_BRUSH), hBrush);
  EXPECT_EQ(GetObjectType(hPen), OBJ_PEN);
  EXPECT_EQ(GetObjectType(hdc), OBJ_MEMDC);
  LOGPEN lp{};
  ASSERT_EQ(GetObjectA(hPen, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(hPen));
  EXPECT_TRUE(DeleteObject(hBrush));
  EXPECT_TRUE(DeleteDC(hdc));
}

TEST(Objects, DeletingASelectedObjectFailsAndLeavesItWorking) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HBITMAP hBitmap = CreateCompatibleBitmap(hdc, 3, 2);
  HBRUSH hBrush = CreateSolidBrush(RGB(9, 9, 9));
  SelectObject(hdc, hBitmap);
  SelectObject(hdc, hBrush);
  // The refusal must leave both objects usable, which the fill and the pixel read after it
  // confirm.
  EXPECT_FALSE(DeleteObject(hBitmap));
  EXPECT_FALSE(DeleteObject(hBrush));
  RECT rc{0, 0, 3, 2};
  EXPECT_TRUE(FillRect(hdc, &rc, hBrush));
  EXPECT_EQ(GetPixel(hdc, 2, 1), RGB(9, 9, 9));
  // Deleting the DC deselects everything, so the objects can go.
  EXPECT_TRUE(DeleteDC(hdc));
  EXPECT_TRUE(DeleteObject(hBitmap));
  EXPECT_TRUE(DeleteObject(hBrush));
  // A deleted handle is dead for good.
  EXPECT_FALSE(DeleteObject(hBrush));
  EXPECT_EQ(GetObjectType(hBitmap), 0u);
  EXPECT_FALSE(DeleteDC(hdc));
  // A dead DC handle selects nothing and returns null, even for a stock object.
  EXPECT_EQ(SelectObject(hdc, GetStockObject(BLACK_PEN)), nullptr);
}

TEST(Objects, StockObjectsSurviveDeletion) {
  HGDIOBJ hBrush = GetStockObject(BLACK_BRUSH);
  // Deleting a stock object reports success but does nothing, so code that deletes whatever it was
  // given keeps working.
  EXPECT_TRUE(DeleteObject(hBrush));
  EXPECT_EQ(GetObjectType(hBrush), OBJ_BRUSH);
  for (int n : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, WHITE_PEN, NULL_PEN, DEFAULT_GUI_FONT,
                SYSTEM_FONT}) {
    EXPECT_NE(GetStockObject(n), nullptr) << n;
  }
  // The stock object numbers skip 9, so it names no object.
  EXPECT_EQ(GetStockObject(9), nullptr);
}

TEST(Objects, ANewMemoryDCHasAOneByOneBitmapAndCompatibleBitmapsStartBlack) {
  HDC hdc = CreateCompatibleDC(nullptr);
  BITMAP bm{};
  ASSERT_TRUE(GetObjectA(GetCurrentObject(hdc, OBJ_BITMAP), sizeof(bm), &bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  HBITMAP hBitmap = CreateCompatibleBitmap(hdc, 40, 30);
  ASSERT_TRUE(GetObjectA(hBitmap, sizeof(bm), &bm));
  EXPECT_EQ(bm.bmWidth, 40);
  EXPECT_EQ(bm.bmHeight, 30);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // 40 pixels of 4 bytes each, with no padding.
  EXPECT_EQ(bm.bmWidthBytes, 160);
  HGDIOBJ hOld = SelectObject(hdc, hBitmap);
  EXPECT_EQ(GetPixel(hdc, 39, 29), RGB(0, 0, 0));
  // Column 39 is the last one; column 40 lies just outside and gives CLR_INVALID rather than a
  // colour.
  EXPECT_EQ(GetPixel(hdc, 40, 29), CLR_INVALID);
  // A bitmap lives in one memory DC at a time.
  HDC hOther = CreateCompatibleDC(hdc);
  // The refused selection returns null. Once hdc takes its old bitmap back, the same call
  // succeeds.
  EXPECT_EQ(SelectObject(hOther, hBitmap), nullptr);
  SelectObject(hdc, hOld);
  EXPECT_NE(SelectObject(hOther, hBitmap), nullptr);
  // Deleting hOther deselects the bitmap, without which the DeleteObject below would fail.
  DeleteDC(hOther);
  DeleteDC(hdc);
  EXPECT_TRUE(DeleteObject(hBitmap));
  // Sizes that are negative or too large give null instead of a bitmap.
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 5), nullptr);
}

TEST(Objects, SaveAndRestoreBringBackObjectsModesAndOrigins) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HBRUSH hBrush = CreateSolidBrush(RGB(1, 1, 1));
  // Everything changed after this point is undone by RestoreDC with the number returned here.
  const int nSaved = SaveDC(hdc);
  SelectObject(hdc, hBrush);
  SetBkMode(hdc, TRANSPARENT);
  SetWindowOrgEx(hdc, 5, 5, nullptr);
  EXPECT_TRUE(RestoreDC(hdc, nSaved));
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetBkMode(hdc), OPAQUE);
  // Starts at a value other than the expected 0, so the check cannot pass unless GetWindowOrgEx
  // writes the point.
  POINT pt{1, 1};
  GetWindowOrgEx(hdc, &pt);
  EXPECT_EQ(pt.x, 0);
  // Succeeds only because the restore has taken the brush out of the DC.
  EXPECT_TRUE(DeleteObject(hBrush));
  DeleteDC(hdc);
}

TEST(SurfaceDC, DrawsAtItsOriginClippedToItsRegion) {
  // Declared before the DC is made and destroyed after it, as the DC only refers to the surface.
  Surface surface(8, 6, 0x00FFFFFF);
  Region clip(2, 1, 6, 5);
  // Cuts the single pixel (3, 2) out of the clip, so the fill has to respect a region with a hole
  // and not just its bounding box.
  clip.Subtract(RECT{3, 2, 4, 3});
  HDC hdc = CreateSurfaceDC(&surface, POINT{2, 1}, clip);
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(SurfaceOfDC(hdc), &surface);
  EXPECT_EQ(GetObjectType(hdc), OBJ_DC);
  // With the origin at (2, 1) this reaches from (-3, -4) to (22, 21) on the surface and covers all
  // of it, so the clip alone decides which pixels turn black.
  RECT rc{-5, -5, 20, 20};
  FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool bInside = clip.Contains(x, y);
      EXPECT_EQ(surface.At(x, y), bInside ? 0u : 0x00FFFFFFu) << x << "," << y;
    }
  }
  SetPixel(hdc, 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(surface.At(2, 1), 0x00FF0000u) << "logical (0, 0) is the origin; pixels are 0x00RRGGBB";
  EXPECT_FALSE(IsDCPrinting(hdc));
  SetDCPrinting(hdc, true);
  EXPECT_TRUE(IsDCPrinting(hdc));
  // A surface DC cannot take a bitmap.
  HBITMAP hBitmap = CreateCompatibleBitmap(hdc, 2, 2);
  // Its pixels belong to the caller's surface, so a bitmap is refused with null.
  EXPECT_EQ(SelectObject(hdc, hBitmap), nullptr);
  DestroySurfaceDC(hdc);
  EXPECT_EQ(SurfaceOfDC(hdc), nullptr);
  DeleteObject(hBitmap);
}

TEST(SystemValues, ClassicColoursAndMetrics) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  EXPECT_EQ(GetSystemMetrics(SM_CXHTHUMB), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 18);
  EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  // Raises the height from 768 to 1024 to show that the metrics follow the call.
  SetScreenSize(1280, 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  // Puts the defaults back, since the SM_CXSCREEN check above relies on them when tests are
  // repeated in one process.
  SetScreenSize(1024, 768);
}

}  // namespace
