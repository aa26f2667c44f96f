// The X11 driver's speed between and inside programs. Needs a display; run
// it by hand under a private X server:
//
//   bash scripts/with-xvfb.sh build/bench/x11_roundtrip_bench
//
// BM_SendRoundTrip: SendMessageA from this program to a window of another
// process (this program started again as an echo peer) and back; the
// median and the 90th percentile of single round trips are counters
// (target: median at most 0.5 ms).
// BM_IdleTimerCpu: another process shows a window whose 100 ms timer
// repaints a 100 x 55 rectangle; its processor use is read from
// /proc/<pid>/stat over X11_BENCH_IDLE_SECONDS (default 20) seconds
// (target: at most 0.5 % of one core).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/user.h"
#include "platform/gdi/gdi.h"

// POSIX leaves this declaration to the program. SpawnSelf passes it on so that the child sees the
// same DISPLAY and connects to the same X server.
extern char** environ;

namespace {

// Both processes register this string, so the peer can recognise the message number that the
// benchmark sends.
constexpr const char* kMessageName = "PL_BENCH_ECHO";

bool HaveDisplay() {
  const char* psz = std::getenv("DISPLAY");
  return psz != nullptr && psz[0] != '\0';
}

// Starts this same executable with the given arguments and returns its pid, or -1 on failure. The
// pointers in aArgv refer to the strings in aAll, so aAll must be complete before they are taken
// and must outlive the spawn call.
pid_t SpawnSelf(const std::vector<std::string>& aArgs) {
  std::vector<std::string> aAll{"/proc/self/exe"};
  aAll.insert(aAll.end(), aArgs.begin(), aArgs.end());
  std::vector<char*> aArgv;
  for (std::string& s : aAll) aArgv.push_back(s.data());
  aArgv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, aArgv.data(), environ) != 0) return -1;
  return pid;
}

// Needs a pid above 0, because kill treats 0 and negative values as groups of processes. The wait
// reaps the child, so no zombie stays behind.
void EndChild(pid_t pid) {
  kill(pid, SIGTERM);
  int nStatus = 0;
  waitpid(pid, &nStatus, 0);
}

// Polls up to 500 times, 10 ms apart, so it gives up after roughly 5 seconds and returns null.
HWND WaitForWindow(const std::string& strTitle) {
  for (int i = 0; i < 500; ++i) {
    if (HWND h = FindWindowA(nullptr, strTitle.c_str())) return h;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return nullptr;
}

// ---- The other processes --------------------------------------------------------

int RunEchoPeer(const char* pszTitle) {
  // Static, so that the lambda below can read it without a capture; a lambda with captures would
  // not convert to the plain function pointer in lpfnWndProc.
  static UINT s_uEcho = RegisterWindowMessageA(kMessageName);
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // Adding 1 makes even the first answer (1 for wParam 0) differ from a plain zero result.
    if (uMsg == s_uEcho) return static_cast<LRESULT>(wParam) + 1;
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  };
  wc.lpszClassName = "BenchEcho";
  RegisterClassA(&wc);
  // Hidden, as Reelwright's window is.
  if (CreateWindowExA(0, "BenchEcho", pszTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr) == nullptr)
    return 1;
  // Nothing in the window procedure posts a quit message, so the peer stays in this loop until
  // EndChild signals it.
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

// A clock-like window: every 100 ms a 100 x 55 rectangle repaints.
int RunIdleTimer(const char* pszTitle) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // Left, top, right, bottom: 120 - 20 = 100 wide and 75 - 20 = 55 high.
    static const RECT s_rcClock{20, 20, 120, 75};
    static int s_nTicks = 0;
    switch (uMsg) {
      case WM_TIMER:
        ++s_nTicks;
        // FALSE skips erasing the background, since the paint below fills the whole rectangle
        // anyway.
        InvalidateRect(hWnd, &s_rcClock, FALSE);
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hWnd, &ps);
        HBRUSH hbr = CreateSolidBrush(RGB(250, 240, 200));
        FillRect(hdc, &s_rcClock, hbr);
        DeleteObject(hbr);
        // Seconds are not padded, so tick 59 gives "12:34:59" and tick 60 gives "12:34:0". The
        // fill before it removes what the longer text left.
        const std::string strTime = "12:34:" + std::to_string(s_nTicks % 60);
        TextOutA(hdc, 24, 30, strTime.c_str(), static_cast<int>(strTime.size()));
        EndPaint(hWnd, &ps);
        return 0;
      }
      default:
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
  };
  wc.lpszClassName = "BenchClock";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(WS_EX_APPWINDOW, "BenchClock", pszTitle, WS_POPUP | WS_VISIBLE, 100, 100, 200, 100,
                           nullptr, nullptr, nullptr, nullptr);
  if (h == nullptr) return 1;
  SetTimer(h, 143, 100, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

// utime + stime of a process, in clock ticks.
long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string strLine;
  std::getline(in, strLine);
  // Fields after the command name, which is in parentheses.
  const size_t nClose = strLine.rfind(')');
  // The command name may itself hold spaces and parentheses, hence the search for the last one. An
  // unreadable file gives an empty line and ends here with -1.
  if (nClose == std::string::npos) return -1;
  // Skipping the parenthesis and the space after it makes the first word read field 3, which is
  // why the loop counts from 3; utime is field 14 and stime field 15.
  std::istringstream fields(strLine.substr(nClose + 2));
  std::string strField;
  long long nUser = 0;
  long long nSystem = 0;
  for (int i = 3; i <= 15 && fields >> strField; ++i) {
    if (i == 14) nUser = std::atoll(strField.c_str());
    if (i == 15) nSystem = std::atoll(strField.c_str());
  }
  return nUser + nSystem;
}

// ---- Benchmarks -------------------------------------------------------------------

void BM_SendRoundTrip(benchmark::State& state) {
  if (!HaveDisplay()) {
    state.SkipWithError("no DISPLAY: run under scripts/with-xvfb.sh");
    return;
  }
  // The pid in the title keeps two runs on one display from finding each other's peer.
  const std::string strTitle = "bench-echo-" + std::to_string(getpid());
  const pid_t pid = SpawnSelf({"--echo-peer", strTitle});
  HWND hPeer = pid > 0 ? WaitForWindow(strTitle) : nullptr;
  if (hPeer == nullptr) {
    // The child may be running even though its window never appeared, so it still has to be ended.
    if (pid > 0) EndChild(pid);
    state.SkipWithError("the echo peer did not start");
    return;
  }
  const UINT uEcho = RegisterWindowMessageA(kMessageName);
  std::vector<double> aMicros;
  WPARAM n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const LRESULT lResult = SendMessageA(hPeer, uEcho, n, 0);
    const auto t1 = std::chrono::steady_clock::now();
    // n changes with each pass, so a stale answer is noticed: 5 must come back as 6. After
    // SkipWithError the loop has to be left explicitly.
    if (lResult != static_cast<LRESULT>(n) + 1) {
      state.SkipWithError("wrong answer from the peer");
      break;
    }
    ++n;
    aMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  // Comes before the early return, so the peer is also ended when the first answer was wrong.
  EndChild(pid);
  if (aMicros.empty()) return;
  std::sort(aMicros.begin(), aMicros.end());
  // With all 3000 samples these are the sorted entries 1500 and 2700.
  state.counters["median_us"] = aMicros[aMicros.size() / 2];
  state.counters["p90_us"] = aMicros[aMicros.size() * 9 / 10];
}
// Real time, because this process spends much of a round trip waiting for the peer, which its own
// processor time would leave out.
BENCHMARK(BM_SendRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(3000)->UseRealTime();

void BM_IdleTimerCpu(benchmark::State& state) {
  if (!HaveDisplay()) {
    state.SkipWithError("no DISPLAY: run under scripts/with-xvfb.sh");
    return;
  }
  int nSeconds = 20;
  // Text that is not a number, zero and negative values all become 1 second, so the measured span
  // is never empty.
  if (const char* psz = std::getenv("X11_BENCH_IDLE_SECONDS")) nSeconds = std::max(1, std::atoi(psz));
  for (auto _ : state) {
    const pid_t pid = SpawnSelf({"--idle-timer", "bench-clock-" + std::to_string(getpid())});
    if (pid <= 0) {
      state.SkipWithError("cannot start the clock program");
      return;
    }
    // Start-up (fonts, the first paint) is not idling.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long long nStart = CpuTicks(pid);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(nSeconds));
    const long long nEnd = CpuTicks(pid);
    // The elapsed time is measured because a sleep may last longer than asked.
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EndChild(pid);
    // At 100 ticks per second, 10 ticks are 0.1 s of processor time; over 20 s that is 0.5 %.
    const double dCpu = static_cast<double>(nEnd - nStart) / static_cast<double>(sysconf(_SC_CLK_TCK));
    state.counters["cpu_percent"] = 100.0 * dCpu / dSeconds;
    // UseManualTime takes the iteration's time from here, so the start-up second is left out.
    state.SetIterationTime(dSeconds);
  }
}
BENCHMARK(BM_IdleTimerCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

// The child roles are checked before the benchmark library sees the arguments, as it would report
// them as unrecognised and the child would exit.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--echo-peer") return RunEchoPeer(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--idle-timer") return RunIdleTimer(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
