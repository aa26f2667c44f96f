// The presenter at scales 2 and 3: every surface pixel becomes a block of
// that many screen pixels, through shared memory and through XPutImage.
#include <gtest/gtest.h>
// (keep this order: Xlib's macros clash with GoogleTest's names)
#include <X11/Xlib.h>
#include "platform/drivers/x11/x11_xutil.h"

#include <X11/extensions/XShm.h>
#include <poll.h>

#include <cstdlib>
#include <cstdint>
#include <vector>

#include "platform/drivers/x11/x11_presenter.h"

namespace {

Surface Pattern(int w, int h, std::uint32_t nSeed) {
  Surface s;
  s.m_nWidth = w;
  s.m_nHeight = h;
  s.m_nStride = w;
  s.m_aPixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.m_aPixels[static_cast<size_t>(y) * w + x] = (nSeed * 2654435761u + x * 40503u + y * 9973u) & 0xFFFFFF;
  return s;
}

class PresenterScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pszDisplay = std::getenv("DISPLAY");
    if (pszDisplay == nullptr || pszDisplay[0] == '\0') GTEST_SKIP() << "no DISPLAY: the X11 tests need an X server";
    m_pDisplay = XOpenDisplay(nullptr);
    if (m_pDisplay == nullptr) GTEST_SKIP() << "cannot open the display";
  }
  void TearDown() override {
    if (m_pDisplay != nullptr) XCloseDisplay(m_pDisplay);
  }

  // A mapped override-redirect window of the given size, with its contents
  // kept (backing store) so that what was put can be read back.
  Window MapWindow(int w, int h) {
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.background_pixel = 0;
    attrs.event_mask = ExposureMask | StructureNotifyMask;
    const Window win = XCreateWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 0, 0, static_cast<unsigned>(w),
                                     static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBackPixel | CWEventMask, &attrs);
    XMapRaised(m_pDisplay, win);
    XEvent ev;
    do {
      XWindowEvent(m_pDisplay, win, StructureNotifyMask, &ev);
    } while (ev.type != MapNotify);
    return win;
  }

  // Screen pixels of the window that differ from the surface enlarged n
  // times.
  int CountWrong(Window win, const Surface& s, int n) {
    XSync(m_pDisplay, False);
    XImage* pImage = XGetImage(m_pDisplay, win, 0, 0, static_cast<unsigned>(s.m_nWidth * n),
                               static_cast<unsigned>(s.m_nHeight * n), AllPlanes, ZPixmap);
    if (pImage == nullptr) return -1;
    int nWrong = 0;
    for (int y = 0; y < s.m_nHeight * n; ++y)
      for (int x = 0; x < s.m_nWidth * n; ++x)
        if ((XGetPixel(pImage, x, y) & 0xFFFFFF) != (s.At(x / n, y / n) & 0xFFFFFF)) ++nWrong;
    XDestroyImage(pImage);
    return nWrong;
  }

  Display* m_pDisplay = nullptr;
};

TEST_F(PresenterScaleTest, EverySurfacePixelBecomesABlock) {
  for (const int n : {2, 3}) {
    for (const bool bShm : {true, false}) {
      SCOPED_TRACE(testing::Message() << "scale " << n << (bShm ? " MIT-SHM" : " XPutImage"));
      x11::Presenter presenter(m_pDisplay, DefaultScreen(m_pDisplay));
      presenter.SetScale(n);
      presenter.SetShmThreshold(bShm ? 0 : ~size_t{0});
      Surface s = Pattern(37, 23, 1);
      const Window win = MapWindow(37 * n, 23 * n);
      // Past the surface's edges is cut.
      presenter.Put(win, s, {RECT{-4, -4, 50, 30}});
      EXPECT_EQ(CountWrong(win, s, n), 0);

      // A changed part goes up alone, at its scaled place, odd edges
      // included.
      Surface s2 = Pattern(37, 23, 2);
      const RECT aChanged[] = {{3, 1, 8, 6}, {36, 22, 37, 23}, {0, 10, 37, 11}};
      for (const RECT& rc : aChanged)
        for (int y = rc.top; y < rc.bottom; ++y)
          for (int x = rc.left; x < rc.right; ++x) s.m_aPixels[static_cast<size_t>(y) * 37 + x] = s2.At(x, y);
      presenter.Put(win, s, std::vector<RECT>(std::begin(aChanged), std::end(aChanged)));
      EXPECT_EQ(CountWrong(win, s, n), 0);
      XDestroyWindow(m_pDisplay, win);
      XSync(m_pDisplay, False);
    }
  }
}

// Puts that follow each other without waiting share one segment: each must
// have been drawn before the next one overwrites it.
TEST_F(PresenterScaleTest, BackToBackPutsThroughOneSegmentKeepTheirPixels) {
  for (const int n : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "scale " << n);
    x11::Presenter presenter(m_pDisplay, DefaultScreen(m_pDisplay));
    if (!presenter.UsesShm()) GTEST_SKIP() << "no MIT-SHM";
    presenter.SetScale(n);
    presenter.SetShmThreshold(0);
    const Window win = MapWindow(40 * n, 30 * n);
    Surface shown = Pattern(40, 30, 0);
    presenter.Put(win, shown, {RECT{0, 0, 40, 30}});
    // Ten strips, each from another picture, put one after the other.
    for (int i = 0; i < 10; ++i) {
      const Surface next = Pattern(40, 30, static_cast<std::uint32_t>(i + 1));
      const RECT rc{0, i * 3, 40, i * 3 + 3};
      for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = 0; x < 40; ++x) shown.m_aPixels[static_cast<size_t>(y) * 40 + x] = next.At(x, y);
      presenter.Put(win, next, {rc});
    }
    EXPECT_EQ(CountWrong(win, shown, n), 0);
    XDestroyWindow(m_pDisplay, win);
    XSync(m_pDisplay, False);
  }
}

// Once the completion of a put has come back, the next put goes out alone,
// without a round trip to wait for the server.
TEST_F(PresenterScaleTest, APutAfterTheLastOnesCompletionDoesNotWait) {
  x11::Presenter presenter(m_pDisplay, DefaultScreen(m_pDisplay));
  if (!presenter.UsesShm()) GTEST_SKIP() << "no MIT-SHM";
  presenter.SetScale(2);
  presenter.SetShmThreshold(0);
  const Surface s = Pattern(40, 30, 3);
  const Window win = MapWindow(80, 60);
  presenter.Put(win, s, {RECT{0, 0, 40, 30}});
  XFlush(m_pDisplay);
  // An event loop reads the completion event, nothing else comes back.
  const int nCompletion = XShmGetEventBase(m_pDisplay) + ShmCompletion;
  bool bCompleted = false;
  for (int i = 0; i < 500 && !bCompleted; ++i) {
    while (!bCompleted && XPending(m_pDisplay) > 0) {
      XEvent ev;
      XNextEvent(m_pDisplay, &ev);
      bCompleted = ev.type == nCompletion;
    }
    if (!bCompleted) {
      pollfd fd{ConnectionNumber(m_pDisplay), POLLIN, 0};
      poll(&fd, 1, 10);
    }
  }
  ASSERT_TRUE(bCompleted);
  const unsigned long nBefore = NextRequest(m_pDisplay);
  presenter.Put(win, s, {RECT{0, 0, 40, 30}});
  EXPECT_EQ(NextRequest(m_pDisplay) - nBefore, 1u);
  EXPECT_EQ(CountWrong(win, s, 2), 0);
  XDestroyWindow(m_pDisplay, win);
  XSync(m_pDisplay, False);
}

}  // namespace
