// The window manager's message path: posting and dispatching a message to
// a trivial handler, sending one, and an invalidate-and-paint cycle.
#include <benchmark/benchmark.h>

#include "platform/core/user.h"
#include "platform/testing/headless_test_api.h"

namespace {

// Times three message routes through one window procedure. Each benchmark gets its own window from
// a shared helper, which also registers the class and empties the queue, then destroys it after
// the loop. WM_USER ends in the procedure's counter, while painting falls through to the default
// handling.
LRESULT CountingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  static volatile LONG s_nCount = 0;
  if (uMsg == WM_USER) {
    s_nCount = s_nCount + 1;
    return 0;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

HWND BenchWindow() {
  // A static initializer runs once per process, so repeated benchmark runs don't register the
  // class again.
  static const bool s_bClass = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(5 + 1));
    wc.lpszClassName = "CoreBenchWnd";
    RegisterClassA(&wc);
    return true;
  }();
  (void)s_bClass;
  headless::Start();
  HWND h = CreateWindowExA(0, "CoreBenchWnd", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr,
                           nullptr, nullptr);
  // Handles the messages left by creation and showing now, so the timed loops don't meet them.
  headless::RunUntilIdle();
  return h;
}

void BM_PostGetDispatch(benchmark::State& state) {
  HWND h = BenchWindow();
  MSG msg;
  for (auto _ : state) {
    PostMessageA(h, WM_USER, 1, 2);
    // This waits on an empty queue; the post just before guarantees a message.
    GetMessageA(&msg, nullptr, 0, 0);
    DispatchMessageA(&msg);
  }
  DestroyWindow(h);
}
BENCHMARK(BM_PostGetDispatch);

void BM_SendSameThread(benchmark::State& state) {
  HWND h = BenchWindow();
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageA(h, WM_USER, 1, 2));
  DestroyWindow(h);
}
BENCHMARK(BM_SendSameThread);

// A 100 x 55 rectangle invalidated and painted (erase with the class brush).
void BM_InvalidateAndPaint(benchmark::State& state) {
  HWND h = BenchWindow();
  const RECT rc{400, 245, 500, 300};
  MSG msg;
  for (auto _ : state) {
    InvalidateRect(h, &rc, TRUE);
    // No paint message is posted: the queue produces WM_PAINT from the invalid area.
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    DispatchMessageA(&msg);
  }
  DestroyWindow(h);
}
BENCHMARK(BM_InvalidateAndPaint);

}  // namespace

BENCHMARK_MAIN();
