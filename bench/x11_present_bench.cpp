// The cost of putting changed pixels on an X window, unscaled and at
// scales 2 and 3 (target: a scaled present at most 2 times the unscaled
// one for the same changed area). Each iteration puts one rectangle and
// waits for the server to have drawn it (XSync). Needs a display; run it
// by hand under a private X server:
//
//   bash scripts/with-xvfb.sh build/bench/x11_present_bench
//
// Areas: Lunadesk's whole 500 x 300 window, its 100 x 30 clock, one 32 x 20
// day cell.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/drivers/x11/x11_presenter.h"

namespace {

struct Area {
  int m_nWidth;
  int m_nHeight;
};
constexpr Area kAreas[] = {{500, 300}, {100, 30}, {32, 20}};

void BM_Present(benchmark::State& state) {
  const char* pszDisplay = std::getenv("DISPLAY");
  if (pszDisplay == nullptr || pszDisplay[0] == '\0') {
    state.SkipWithError("no DISPLAY");
    return;
  }
  Display* pDisplay = XOpenDisplay(nullptr);
  if (pDisplay == nullptr) {
    state.SkipWithError("cannot open the display");
    return;
  }
  const int nScale = static_cast<int>(state.range(0));
  const Area area = kAreas[state.range(1)];
  Surface surface;
  surface.Resize(500, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 500; ++x)
      surface.Set(x, y, (static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u) & 0xFFFFFFu);
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  const Window win = XCreateWindow(pDisplay, DefaultRootWindow(pDisplay), 0, 0, 500u * nScale, 300u * nScale, 0,
                                   CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attrs);
  XMapRaised(pDisplay, win);
  XSync(pDisplay, False);
  {
    x11::Presenter presenter(pDisplay, DefaultScreen(pDisplay));
    presenter.SetScale(nScale);
    const std::vector<RECT> aRects{RECT{100, 100, 100 + area.m_nWidth, 100 + std::min(200, area.m_nHeight)}};
    const std::vector<RECT> aWhole{RECT{0, 0, area.m_nWidth, area.m_nHeight}};
    const std::vector<RECT>& a = area.m_nWidth == 500 ? aWhole : aRects;
    for (auto _ : state) {
      presenter.Put(win, surface, a);
      XSync(pDisplay, False);
    }
    state.counters["pixels"] = area.m_nWidth * area.m_nHeight;
    state.counters["shm"] = presenter.UsesShm() ? 1 : 0;
  }
  XDestroyWindow(pDisplay, win);
  XCloseDisplay(pDisplay);
}
BENCHMARK(BM_Present)
    ->ArgNames({"scale", "area"})
    ->ArgsProduct({{1, 2, 3}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
