/*
 * Draws shapes on small canvases and compares the result, mostly as text art in which '.' is a
 * white pixel and '#' a black one, with other colours mapped to letters by the caller. The tests
 * fix which edge pixels belong to a shape, how origins and clipping move or cut the output, and
 * which pixels pens, brushes and fills touch. Brushes made by a test are selected out of the
 * canvas again before they are deleted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/canvas.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

TEST(FillRect, CoversLeftAndTopButNotRightAndBottom) {
  Canvas c(6, 4);
  RECT rc{1, 1, 4, 3};
  EXPECT_TRUE(FillRect(c.dc(), &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(c.Art(), Rows({"......", ".###..", ".###..", "......"}));
}

TEST(FillRect, NullBrushAndEmptyOrInvertedRectanglesDrawNothing) {
  Canvas c(4, 3);
  RECT rcAll{0, 0, 4, 3};
  // FillRect does not put swapped edges in order: an inverted rectangle counts as empty.
  RECT rcInverted{3, 2, 1, 0};
  RECT rcEmpty{1, 1, 1, 3};
  FillRect(c.dc(), &rcAll, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  FillRect(c.dc(), &rcInverted, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  FillRect(c.dc(), &rcEmpty, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Art(), Rows({"....", "....", "...."}));
}

TEST(FillRect, SystemColourIndexPlusOneWorksAsABrush) {
  Canvas c(2, 1);
  RECT rc{0, 0, 1, 1};
  // A small integer passed as a brush handle means a system colour index plus one. The one keeps
  // index 0 apart from a null handle.
  FillRect(c.dc(), &rc, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(c.At(0, 0), RGB(192, 192, 192));
}

TEST(Origins, WindowOriginShiftsOutputAndViewportOriginAddsToIt) {
  Canvas c(6, 4);
  SetWindowOrgEx(c.dc(), 10, 20, nullptr);
  RECT rc{10, 20, 12, 21};  // logical (10, 20) is device (0, 0)
  FillRect(c.dc(), &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Device is logical minus window origin plus viewport origin: 10 - 10 + 3 = 3 across and 20 - 20
  // + 2 = 2 down.
  SetViewportOrgEx(c.dc(), 3, 2, nullptr);
  SetPixel(c.dc(), 10, 20, RGB(0, 0, 0));  // now device (3, 2)
  EXPECT_EQ(c.Art(), Rows({"##....", "......", "...#..", "......"}));
  POINT pt{0, 0};
  GetWindowOrgEx(c.dc(), &pt);
  EXPECT_EQ(pt.x, 10);
  EXPECT_EQ(pt.y, 20);
}

TEST(Clipping, OutputStaysInsideTheClipAndGetClipBoxIsLogical) {
  Canvas c(6, 4);
  IntersectClipRect(c.dc(), 1, 1, 5, 3);
  // Cuts columns 2 and 3 out of row 1, so the clip is no longer a single rectangle and GetClipBox
  // reports COMPLEXREGION.
  ExcludeClipRect(c.dc(), 2, 1, 4, 2);
  RECT rc{0, 0, 6, 4};
  FillRect(c.dc(), &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Art(), Rows({"......", ".#..#.", ".####.", "......"}));
  SetWindowOrgEx(c.dc(), -1, -1, nullptr);  // logical (0, 0) is device (1, 1)
  RECT box{};
  EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
  // The clip spans device (1, 1) to (5, 3). With the window origin at (-1, -1), logical is device
  // minus one, which gives (0, 0) to (4, 2).
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(box.bottom, 2);
  EXPECT_EQ(GetPixel(c.dc(), 0, 0), RGB(0, 0, 0));           // device (1, 1)
  EXPECT_EQ(GetPixel(c.dc(), 1, 0), CLR_INVALID);            // excluded
  EXPECT_EQ(SetPixel(c.dc(), -1, -1, kRed), CLR_INVALID);    // device (0, 0)
  EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
  // A null region takes the clip away, so the pixel refused above is now written and its colour
  // returned.
  SelectClipRgn(c.dc(), nullptr);
  EXPECT_EQ(SetPixel(c.dc(), -1, -1, kRed), kRed);
}

TEST(LineTo, LeavesOutTheLastPixelAndMovesTheCurrentPosition) {
  Canvas c(6, 4);
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 4, 0);
  // Starts at (4, 0), the pixel the first line left out, so joined lines have no gap at the
  // corner.
  LineTo(c.dc(), 4, 3);
  POINT pt{};
  GetCurrentPositionEx(c.dc(), &pt);
  EXPECT_EQ(pt.x, 4);
  EXPECT_EQ(pt.y, 3);
  EXPECT_EQ(c.Art(), Rows({"#####.", "....#.", "....#.", "......"}));  // (4, 3) left out
}

TEST(LineTo, ShallowAndSteepLinesStepToTheNearestPixel) {
  Canvas c(7, 7);
  MoveToEx(c.dc(), 0, 0, nullptr);
  // Here y is x / 3 rounded: columns 0 and 1 give 0, columns 2 to 4 give 1, and column 5 gives 2.
  // Column 6 is the end point and stays blank.
  LineTo(c.dc(), 6, 2);
  MoveToEx(c.dc(), 6, 6, nullptr);
  // Steep, so it steps by row: x is 6, 5.67 and 5.33 in rows 6, 5 and 4, which round to 6, 6 and
  // 5. Row 3 holds the end point.
  LineTo(c.dc(), 5, 3);
  EXPECT_EQ(c.Art(), Rows({"##.....", "..###..", ".....#.", ".......", ".....#.", "......#", "......#"}));
}

TEST(LineTo, PenColourAndNullPen) {
  Canvas c(4, 2);
  HPEN hRed = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ hOld = SelectObject(c.dc(), hRed);
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 3, 0);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  MoveToEx(c.dc(), 0, 1, nullptr);
  LineTo(c.dc(), 3, 1);
  // The old pen goes back first, so that hRed is not deleted while a canvas still has it selected.
  SelectObject(c.dc(), hOld);
  DeleteObject(hRed);
  EXPECT_EQ(c.Art({{kRed, 'r'}}), Rows({"rrr.", "...."}));
}

TEST(Rectangle, PenOutlinesTheOuterPixelsAndTheBrushFillsInside) {
  Canvas c(7, 5);
  HBRUSH hRed = CreateSolidBrush(kRed);
  HGDIOBJ hOld = SelectObject(c.dc(), hRed);
  // Right and bottom are exclusive, so the outline runs through columns 1 to 5 and rows 0 to 3.
  Rectangle(c.dc(), 1, 0, 6, 4);
  EXPECT_EQ(c.Art({{kRed, 'r'}}), Rows({".#####.", ".#rrr#.", ".#rrr#.", ".#####.", "......."}));
  // Without a pen the fill is one pixel narrower and shorter.
  Canvas d(7, 5);
  SelectObject(d.dc(), hRed);
  SelectObject(d.dc(), GetStockObject(NULL_PEN));
  Rectangle(d.dc(), 1, 0, 6, 4);
  EXPECT_EQ(d.Art({{kRed, 'r'}}), Rows({".rrrr..", ".rrrr..", ".rrrr..", ".......", "......."}));
  // Both canvases hold hRed, and both must let go of it before the delete that is expected to
  // succeed.
  SelectObject(d.dc(), GetStockObject(WHITE_BRUSH));
  SelectObject(c.dc(), hOld);
  EXPECT_TRUE(DeleteObject(hRed));
}

std::vector<POINT> Star() {
  // A pentagram: each point joins the one two steps round.
  std::vector<POINT> pts;
  // The y axis points down, so -90 degrees is the top point, (10, 0). Steps of 144 degrees then
  // give (16, 18), (0, 7), (20, 7) and (4, 18) after rounding.
  for (int k = 0; k < 5; ++k) {
    const double a = (-90.0 + 144.0 * k) * 3.14159265358979 / 180.0;
    pts.push_back(POINT{static_cast<LONG>(std::lround(10 + 10 * std::cos(a))),
                        static_cast<LONG>(std::lround(10 + 10 * std::sin(a)))});
  }
  return pts;
}

TEST(Polygon, AlternateLeavesTheStarsCentreOpenWindingFillsIt) {
  const std::vector<POINT> star = Star();
  for (int nMode : {ALTERNATE, WINDING}) {
    Canvas c(21, 21);
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    // The call returns the mode it replaces. Each pass has a new canvas, so that is the default,
    // ALTERNATE, both times.
    EXPECT_EQ(SetPolyFillMode(c.dc(), nMode), ALTERNATE);
    Polygon(c.dc(), star.data(), static_cast<int>(star.size()));
    // The outline goes round the centre twice. Two is even, so ALTERNATE treats the point as
    // outside, while WINDING fills it because the count is not zero.
    EXPECT_EQ(c.At(10, 11), nMode == WINDING ? RGB(0, 0, 0) : RGB(255, 255, 255)) << nMode;
    EXPECT_EQ(c.At(10, 3), RGB(0, 0, 0)) << "top point";
    EXPECT_EQ(c.At(1, 1), RGB(255, 255, 255)) << "outside";
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  }
}

TEST(Polygon, FillLeavesRightAndBottomEdgesToThePen) {
  Canvas c(6, 5);
  const POINT square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  HBRUSH hRed = CreateSolidBrush(kRed);
  SelectObject(c.dc(), hRed);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  // The corners lie at 1 and 4, but the fill covers only 1 to 3 on both axes. The pen below adds
  // column 4 and row 4.
  Polygon(c.dc(), square, 4);
  EXPECT_EQ(c.Art({{kRed, 'r'}}), Rows({"......", ".rrr..", ".rrr..", ".rrr..", "......"}));
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  Polygon(c.dc(), square, 4);
  EXPECT_EQ(c.Art({{kRed, 'r'}}), Rows({"......", ".####.", ".#rr#.", ".#rr#.", ".####."}));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(hRed);
}

TEST(FloodFill, FillsUpToTheBorderColourAndNoFurther) {
  Canvas c(8, 6);
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(c.dc(), 1, 1, 6, 5);  // black frame, white inside
  SetPixel(c.dc(), 3, 2, RGB(0, 0, 255));  // not the border colour: filled over
  HBRUSH hRed = CreateSolidBrush(kRed);
  SelectObject(c.dc(), hRed);
  EXPECT_TRUE(FloodFill(c.dc(), 2, 2, RGB(0, 0, 0)));
  EXPECT_EQ(c.Art({{kRed, 'r'}}),
            Rows({"........", ".#####..", ".#rrr#..", ".#rrr#..", ".#####..", "........"}));
  // Starting on the border colour fills nothing.
  EXPECT_FALSE(FloodFill(c.dc(), 1, 1, RGB(0, 0, 0)));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(hRed);
}

TEST(FloodFill, SurfaceModeFillsTheColourAndStopsAtTheClip) {
  Canvas c(6, 3);
  // The whole canvas is white, so only the clip can stop the fill, at column 4.
  IntersectClipRect(c.dc(), 0, 0, 4, 3);
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(ExtFloodFill(c.dc(), 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
  EXPECT_EQ(c.Art(), Rows({"####..", "####..", "####.."}));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(PatBlt, DestinationAndPatternOperations) {
  Canvas c(5, 1, RGB(0x10, 0x20, 0x30));
  PatBlt(c.dc(), 0, 0, 1, 1, DSTINVERT);
  PatBlt(c.dc(), 1, 0, 1, 1, BLACKNESS);
  PatBlt(c.dc(), 2, 0, 1, 1, WHITENESS);
  SelectObject(c.dc(), GetStockObject(GRAY_BRUSH));
  PatBlt(c.dc(), 3, 0, 1, 1, PATCOPY);
  PatBlt(c.dc(), 4, 0, 1, 1, PATINVERT);
  // DSTINVERT flips the bits of each channel: 0x10 becomes 0xEF.
  EXPECT_EQ(c.At(0, 0), RGB(0xEF, 0xDF, 0xCF));
  EXPECT_EQ(c.At(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.At(2, 0), RGB(255, 255, 255));
  EXPECT_EQ(c.At(3, 0), RGB(128, 128, 128));
  // PATINVERT is an exclusive or with the grey brush, whose channels are 128 or 0x80: 0x10 ^ 0x80
  // = 0x90.
  EXPECT_EQ(c.At(4, 0), RGB(0x90, 0xA0, 0xB0));
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 1, 1, SRCCOPY)) << "needs a source";
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(Ellipse, StaysInsideItsBoxAndIsSymmetric) {
  Canvas c(9, 7);
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  Ellipse(c.dc(), 1, 1, 8, 6);
  const std::string art = c.Art();
  EXPECT_EQ(art.substr(0, 10), ".........\n");
  for (int y = 0; y < 7; ++y) {
    EXPECT_EQ(c.At(0, y), RGB(255, 255, 255));
    EXPECT_EQ(c.At(8, y), RGB(255, 255, 255));
    // The box covers columns 1 to 7 with its centre at column 4, so x mirrors to 8 - x.
    for (int x = 1; x < 8; ++x) EXPECT_EQ(c.At(x, y), c.At(8 - x, y)) << x << "," << y;
  }
  EXPECT_EQ(c.At(4, 3), RGB(0, 0, 0));
  EXPECT_EQ(c.At(1, 1), RGB(255, 255, 255));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

}  // namespace

namespace {

TEST(Shapes, CoordinatesFarOutsideTheSurfaceAreClippedNotWalked) {
  Canvas c(5, 3);
  // The ends are two billion pixels apart, of which five are on the canvas. Both the time taken
  // and the arithmetic depend on cutting the line down before stepping along it.
  MoveToEx(c.dc(), -1000000000, 1, nullptr);
  LineTo(c.dc(), 1000000000, 1);
  EXPECT_EQ(c.Art(), Rows({".....", "#####", "....."}));
  Canvas e(5, 3);
  SelectObject(e.dc(), GetStockObject(BLACK_BRUSH));
  SelectObject(e.dc(), GetStockObject(NULL_PEN));
  // The canvas is a tiny patch at the middle of this ellipse, so it must come out fully covered.
  Ellipse(e.dc(), -1000000000, -1000000000, 1000000000, 1000000000);
  EXPECT_EQ(e.Art(), Rows({"#####", "#####", "#####"}));
  SelectObject(e.dc(), GetStockObject(WHITE_BRUSH));
  SelectObject(e.dc(), GetStockObject(BLACK_PEN));
}

}  // namespace
