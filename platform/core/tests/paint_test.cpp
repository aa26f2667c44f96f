/*
 * Checks when windows are asked to paint, which area they are told to paint and which pixels
 * change. The tests invalidate areas, then let the loop run or call UpdateWindow, and compare the
 * logged WM_PAINT messages and the window's pixels. Painter is the usual window handler: it fills
 * the client area with one colour and keeps the PAINTSTRUCT of each paint. A test can change the
 * colour between paints, so that the newly painted pixels stand out from the old ones.
 */
#include "platform/core/tests/test_windows.h"
#include "platform/gdi/gdi.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

// Paints its client area in one colour through BeginPaint/EndPaint and
// remembers what each paint was told.
struct Painter {
  COLORREF m_cr;
  std::vector<PAINTSTRUCT> m_aPaints;
  Handler Make() {
    // Captures this, so the Painter must outlive the window's messages and stay at its address. It
    // reads m_cr at each paint, so a new colour shows from the next paint on.
    return [this](HWND hWnd, UINT uMsg, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (uMsg != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hWnd, &ps);
      RECT rc;
      GetClientRect(hWnd, &rc);
      HBRUSH hbr = CreateSolidBrush(m_cr);
      // Fills the whole client area whatever was invalidated; the clipping set up by BeginPaint
      // limits what really changes.
      FillRect(hdc, &rc, hbr);
      DeleteObject(hbr);
      EndPaint(hWnd, &ps);
      m_aPaints.push_back(ps);
      return 0;
    };
  }
};

class PaintTest : public WindowTest {};

TEST_F(PaintTest, AnInvalidRectangleGivesOnePaintOfThatRectangle) {
  Painter top{RGB(0, 0, 255), {}};
  HWND h = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 60}, nullptr, 0, top.Make());
  headless::RunUntilIdle();
  ASSERT_EQ(top.m_aPaints.size(), 1u);
  EXPECT_TRUE(top.m_aPaints[0].fErase == FALSE);  // the class brush erased it
  top.m_aPaints.clear();
  Recorder::Get().Clear();
  const RECT rc{10, 20, 30, 25};
  InvalidateRect(h, &rc, FALSE);
  // The second call adds nothing new: both rectangles merge into one update area and give one
  // WM_PAINT.
  InvalidateRect(h, &rc, FALSE);
  RECT rcUpdate;
  EXPECT_TRUE(GetUpdateRect(h, &rcUpdate, FALSE));
  EXPECT_TRUE(EqualRect(&rcUpdate, &rc));
  headless::RunUntilIdle();
  ASSERT_EQ(top.m_aPaints.size(), 1u);
  EXPECT_TRUE(EqualRect(&top.m_aPaints[0].rcPaint, &rc));
  EXPECT_FALSE(top.m_aPaints[0].fErase);
  EXPECT_TRUE(Recorder::Get().Only({WM_ERASEBKGND}).empty());
  // Painting has validated the area, so no update rectangle is left.
  EXPECT_FALSE(GetUpdateRect(h, &rcUpdate, FALSE));
  // The paint was clipped to the rectangle: only it turned red.
  top.m_cr = RGB(255, 0, 0);
  InvalidateRect(h, &rc, FALSE);
  headless::RunUntilIdle();
  EXPECT_EQ(headless::WindowPixel(h, 10, 20), RGB(255, 0, 0));
  // Right and bottom are exclusive: (29, 24) is the last pixel inside, and (30, 24) is already
  // outside and keeps the old blue.
  EXPECT_EQ(headless::WindowPixel(h, 29, 24), RGB(255, 0, 0));
  EXPECT_EQ(headless::WindowPixel(h, 30, 24), RGB(0, 0, 255));
  EXPECT_EQ(headless::WindowPixel(h, 9, 20), RGB(0, 0, 255));
}

TEST_F(PaintTest, EraseUsesTheClassBrush) {
  HWND h = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 20, 20});
  headless::RunUntilIdle();
  // This window has no paint handler of its own, so the colour comes from the erase alone.
  EXPECT_EQ(headless::WindowPixel(h, 5, 5), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Recorder::Get().Only({WM_ERASEBKGND}).size(), 1u);
}

TEST_F(PaintTest, AParentWithoutClipChildrenRepaintsTheChildrenBeneath) {
  Painter parent{RGB(255, 0, 0), {}};
  Painter child{RGB(0, 255, 0), {}};
  HWND hTop = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0, parent.Make(), "TestBare");
  HWND hChild = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{20, 20, 60, 60}, hTop, 1, child.Make(), "TestBare");
  headless::RunUntilIdle();
  EXPECT_EQ(headless::WindowPixel(hTop, 30, 30), RGB(0, 255, 0));
  parent.m_aPaints.clear();
  child.m_aPaints.clear();
  Recorder::Get().Clear();
  // Overlaps the child, which starts at (20, 20), in 20..30 each way. That is 0..10 in the child's
  // own coordinates.
  const RECT rc{0, 0, 30, 30};
  InvalidateRect(hTop, &rc, FALSE);
  headless::RunUntilIdle();
  // The parent paints first, over the child's area; the child then paints
  // the part that was invalidated, in its own coordinates.
  EXPECT_THAT(Recorder::Get().Windows(WM_PAINT), ElementsAre(hTop, hChild));
  ASSERT_EQ(child.m_aPaints.size(), 1u);
  const RECT rcChild{0, 0, 10, 10};
  EXPECT_TRUE(EqualRect(&child.m_aPaints[0].rcPaint, &rcChild));
  EXPECT_EQ(headless::WindowPixel(hTop, 25, 25), RGB(0, 255, 0));
  EXPECT_EQ(headless::WindowPixel(hTop, 15, 15), RGB(255, 0, 0));

  // With WS_CLIPCHILDREN the children are left alone and not drawn over.
  SetWindowLongA(hTop, GWL_STYLE, GetWindowLongA(hTop, GWL_STYLE) | static_cast<LONG>(WS_CLIPCHILDREN));
  parent.m_cr = RGB(0, 0, 255);
  Recorder::Get().Clear();
  // The whole parent is invalid now, yet the child gets no WM_PAINT and its green pixels stay.
  InvalidateRect(hTop, nullptr, FALSE);
  headless::RunUntilIdle();
  EXPECT_THAT(Recorder::Get().Windows(WM_PAINT), ElementsAre(hTop));
  EXPECT_EQ(headless::WindowPixel(hTop, 25, 25), RGB(0, 255, 0));
  EXPECT_EQ(headless::WindowPixel(hTop, 15, 15), RGB(0, 0, 255));
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnce) {
  Painter top{RGB(1, 2, 3), {}};
  HWND h = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10}, nullptr, 0, top.Make());
  headless::RunUntilIdle();
  top.m_aPaints.clear();
  InvalidateRect(h, nullptr, FALSE);
  // Sends WM_PAINT directly instead of waiting for the loop. That empties the update area, so the
  // loop below finds nothing more to paint.
  UpdateWindow(h);
  EXPECT_EQ(top.m_aPaints.size(), 1u);
  headless::RunUntilIdle();
  EXPECT_EQ(top.m_aPaints.size(), 1u);
  // Nothing to paint: nothing sent.
  UpdateWindow(h);
  EXPECT_EQ(top.m_aPaints.size(), 1u);
}

TEST_F(PaintTest, HiddenWindowsDoNotPaintAndAProcThatIgnoresPaintDoesNotLoop) {
  int nPaints = 0;
  HWND h = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0,
                      [&](HWND, UINT uMsg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                        if (uMsg != WM_PAINT) return std::nullopt;
                        ++nPaints;
                        return 0;  // neither paints nor validates
                      });
  // A hidden window may be invalidated, but it gets no WM_PAINT until it is shown.
  InvalidateRect(h, nullptr, TRUE);
  headless::RunUntilIdle();
  EXPECT_EQ(nPaints, 0);
  ShowWindow(h, SW_SHOW);
  headless::RunUntilIdle();
  // The handler never validates, so the area could stay invalid and bring WM_PAINT again without
  // end. One paint per request is what lets RunUntilIdle return.
  EXPECT_EQ(nPaints, 1);
}

TEST_F(PaintTest, ACaptionWindowGetsAFrame) {
  HWND h = MakeWindow(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, RECT{0, 0, 120, 60}, nullptr, 0, nullptr,
                      "TestWnd", "Frame");
  headless::RunUntilIdle();
  // With a frame, WindowPixel counts from the window's corner and not the client area's: y = 10
  // falls in the caption, y = 40 in the client area, and x = 1 on the left edge.
  EXPECT_EQ(headless::WindowPixel(h, 60, 10), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(headless::WindowPixel(h, 60, 40), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(headless::WindowPixel(h, 1, 40), GetSysColor(COLOR_3DHILIGHT));
  // WM_NCHITTEST takes screen coordinates. The window sits at (0, 0), so they equal the window's
  // own here.
  LRESULT nHit = SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(60, 10));
  EXPECT_EQ(nHit, HTCAPTION);
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(60, 40)), HTCLIENT);
  // Ten pixels from the right edge of the 120 wide window, where the close button is; WS_SYSMENU
  // gives the window that button.
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(110, 11)), HTCLOSE);
}

}  // namespace
}  // namespace coretest
