// Speed of a full paint of the today button: 95 x 20 from a 250 x 20
// picture of five frames with soft (partly transparent) edges, on the
// headless driver. The target is at most 40 microseconds a paint.
#include <benchmark/benchmark.h>

#include <string>

#include "lunadesk/controls/image_button.h"
#include "lunadesk/cximage/tests/picture_writer.h"
#include "platform/testing/headless_test_api.h"

namespace {

// Frames 50 x 20: a dark frame line, transparent corner pixels, a
// half-transparent highlight row and a solid face.
picture_test::Frame ButtonPicture() {
  return picture_test::MakeFrame(250, 20, [](int x, int y) -> std::uint32_t {
    const int fx = x % 50;
    const bool bEdgeX = fx == 0 || fx == 49;
    const bool bEdgeY = y == 0 || y == 19;
    if (bEdgeX && bEdgeY) return 0x00000000u;
    if (bEdgeX || bEdgeY) return 0xFF101828u;
    if (y == 1) return 0x80FFFFFFu;
    return 0xFF3A7BD5u + static_cast<std::uint32_t>(x / 50) * 0x00101010u;
  });
}

class CBenchParent : public CWnd {
 public:
  BOOL CreateParent() {
    return CreateEx(0, AfxRegisterWndClass(0), "panel", WS_POPUP | WS_VISIBLE, 0, 0, 240, 60, nullptr, nullptr);
  }
};

template <typename Paint>
void RunButton(benchmark::State& state, Paint paint) {
  picture_test::TempFolder dir;
  picture_test::WritePng(dir.File("50x20button.png"), ButtonPicture());
  headless::Start();
  {
    CBenchParent parent;
    parent.CreateParent();
    CImageButton button;
    button.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 20, 115, 40), &parent, 105);
    button.SetImage(dir.WinFile("50x20button.png").c_str());
    headless::RunUntilIdle();
    if (button.GetImage() == nullptr) state.SkipWithError("the picture did not decode");
    for (auto _ : state) paint(button);
  }
  headless::Reset();
}

// The paint itself: the draw request the button receives at every paint.
void BM_ImageButtonDrawItem(benchmark::State& state) {
  RunButton(state, [](CImageButton& button) {
    HDC hdc = ::GetDC(button.m_hWnd);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 105;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = hdc;
    button.GetClientRect(&dis.rcItem);
    button.DrawItem(&dis);
    ::ReleaseDC(button.m_hWnd, hdc);
  });
}
BENCHMARK(BM_ImageButtonDrawItem)->Unit(benchmark::kMicrosecond);

// The whole way from an invalidation: WM_PAINT, the draw request through
// the parent and back, and the paint.
void BM_ImageButtonFullPaint(benchmark::State& state) {
  RunButton(state, [](CImageButton& button) {
    ::InvalidateRect(button.m_hWnd, nullptr, FALSE);
    ::UpdateWindow(button.m_hWnd);
  });
}
BENCHMARK(BM_ImageButtonFullPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
