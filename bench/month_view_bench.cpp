// Speed of a full paint of the month view: the erase, the title bar, and all
// days of the month with their lunar conversions, labels and numbers, on the
// headless driver.
#include <benchmark/benchmark.h>

#include "lunadesk/month_view/month_view.h"
#include "platform/testing/headless_test_api.h"

namespace {

// The view's parent, offering the 16-pixel Song font as the panel does.
class CBenchPanel : public CWnd {
 public:
  BOOL CreatePanel() {
    m_fontLarge.CreateFont(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "\xCB\xCE\xCC\xE5");  // 宋体
    return CreateEx(0, AfxRegisterWndClass(0), "panel", WS_POPUP | WS_VISIBLE, 0, 0, 503, 268, nullptr, nullptr);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(m_fontLarge.GetSafeHandle());
    return CWnd::WindowProc(message, wParam, lParam);
  }
  CFont m_fontLarge;
};

// One iteration invalidates the whole view with erasing and paints it at
// once. Months with 31 days: the most conversions a paint makes.
void BM_MonthViewFullPaint(benchmark::State& state) {
  headless::Start();
  {
    CBenchPanel panel;
    panel.CreatePanel();
    CMonthView view;
    RECT rect = {261, 14, 0, 0};
    view.Create(rect, &panel, 107);
    view.SetDate(2020, 5, 23);
    headless::RunUntilIdle();
    for (auto _ : state) {
      ::InvalidateRect(view.m_hWnd, nullptr, TRUE);
      ::UpdateWindow(view.m_hWnd);
    }
  }
  headless::Reset();
}
BENCHMARK(BM_MonthViewFullPaint)->Unit(benchmark::kMicrosecond);

// The same over every month of 2020-2023 in turn (28 to 31 days).
void BM_MonthViewFullPaintEveryMonth(benchmark::State& state) {
  headless::Start();
  {
    CBenchPanel panel;
    panel.CreatePanel();
    CMonthView view;
    RECT rect = {261, 14, 0, 0};
    view.Create(rect, &panel, 107);
    headless::RunUntilIdle();
    int n = 0;
    for (auto _ : state) {
      view.SetDate(static_cast<WORD>(2020 + n / 12), static_cast<WORD>(n % 12 + 1), 15);
      n = (n + 1) % 48;
      ::InvalidateRect(view.m_hWnd, nullptr, TRUE);
      ::UpdateWindow(view.m_hWnd);
    }
  }
  headless::Reset();
}
BENCHMARK(BM_MonthViewFullPaintEveryMonth)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
