// The cost of putting changed pixels on an X window, unscaled and at
// scales 2 and 3 (target: a scaled present at most 2 times the unscaled
// one for the same changed area). Needs a display; run it by hand under a
// private X server:
//
//   bash scripts/with-xvfb.sh build/bench/x11_present_bench --benchmark_repetitions=5
//
// BM_Present: each iteration puts one rectangle with the presenter and
// waits for the server to have drawn it (XSync), so that the server's work
// is inside the time at every scale. Areas: Lunadesk's whole 500 x 300
// window, its 100 x 30 clock, one 32 x 20 day cell.
// Counters: client_us and server_us, the processor time per present of
// this program and of the X server (read from /proc when the server runs on
// this machine), and cpu_us, their sum: the real cost of a present, which
// unlike the wall time hardly depends on what else the machine runs.
// BM_ServerPut / BM_ServerCopy: the server's share alone, for the screen
// area a present at that scale covers: an MIT-SHM put of an image made
// beforehand, and a copy from a pixmap (XCopyArea).
// Note: scripts/with-xvfb.sh gives a 1280 x 1024 screen, so at scale 3 the
// whole window (1500 x 900) is cut to 1280 columns by the server.
#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <dirent.h>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/drivers/x11/x11_presenter.h"

namespace {

struct Area {
  int m_nWidth;
  int m_nHeight;
};
constexpr Area kAreas[] = {{500, 300}, {100, 30}, {32, 20}};

// Where the area sits in the 500 x 300 surface.
RECT AreaRect(const Area& area) {
  if (area.m_nWidth == 500) return RECT{0, 0, 500, 300};
  return RECT{100, 100, 100 + area.m_nWidth, 100 + area.m_nHeight};
}

// The X server's process when it runs on this machine (the peer of the
// connection's socket), else 0.
pid_t ServerPid(Display* pDisplay) {
  ucred cred{};
  socklen_t nLen = sizeof(cred);
  if (getsockopt(ConnectionNumber(pDisplay), SOL_SOCKET, SO_PEERCRED, &cred, &nLen) != 0) return 0;
  return cred.pid;
}

// Processor time of all threads of a process in nanoseconds, -1 when it
// cannot be read.
long long ProcessCpuNs(pid_t pid) {
  if (pid <= 0) return -1;
  const std::string strTasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* pDir = opendir(strTasks.c_str());
  if (pDir == nullptr) return -1;
  long long nSum = 0;
  while (dirent* pEntry = readdir(pDir)) {
    if (pEntry->d_name[0] == '.') continue;
    const std::string strFile = strTasks + "/" + pEntry->d_name + "/schedstat";
    if (FILE* pFile = std::fopen(strFile.c_str(), "r")) {
      long long nRun = 0;
      if (std::fscanf(pFile, "%lld", &nRun) == 1) nSum += nRun;
      std::fclose(pFile);
    }
  }
  closedir(pDir);
  return nSum;
}

long long ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Counts processor time of this thread and of the X server over the timed
// iterations.
class CpuMeter {
 public:
  explicit CpuMeter(Display* pDisplay) : m_server(ServerPid(pDisplay)) {}
  void Start() {
    m_nClient0 = ThreadCpuNs();
    m_nServer0 = ProcessCpuNs(m_server);
  }
  void Report(benchmark::State& state) {
    const double nIter = static_cast<double>(state.iterations());
    if (nIter <= 0) return;
    const double fClient = static_cast<double>(ThreadCpuNs() - m_nClient0) / nIter / 1000.0;
    state.counters["client_us"] = fClient;
    const long long nServer1 = ProcessCpuNs(m_server);
    if (m_nServer0 >= 0 && nServer1 >= 0) {
      const double fServer = static_cast<double>(nServer1 - m_nServer0) / nIter / 1000.0;
      state.counters["server_us"] = fServer;
      state.counters["cpu_us"] = fClient + fServer;
    }
  }

 private:
  pid_t m_server;
  long long m_nClient0 = 0;
  long long m_nServer0 = -1;
};

class Screen {
 public:
  Screen() {
    const char* pszDisplay = std::getenv("DISPLAY");
    if (pszDisplay != nullptr && pszDisplay[0] != '\0') m_pDisplay = XOpenDisplay(nullptr);
  }
  ~Screen() {
    if (m_win != 0) XDestroyWindow(m_pDisplay, m_win);
    if (m_pDisplay != nullptr) XCloseDisplay(m_pDisplay);
  }
  Display* Get() const { return m_pDisplay; }
  Window MapWindow(unsigned nWidth, unsigned nHeight) {
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    m_win = XCreateWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 0, 0, nWidth, nHeight, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect, &attrs);
    XMapRaised(m_pDisplay, m_win);
    XSync(m_pDisplay, False);
    return m_win;
  }

 private:
  Display* m_pDisplay = nullptr;
  Window m_win = 0;
};

std::uint32_t PatternPixel(int x, int y) {
  return (static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u) & 0xFFFFFFu;
}

constexpr int kWarmUp = 50;
// The presenter's own choice between shared memory and XPutImage.
constexpr size_t kDefaultThreshold = 1;

void Present(benchmark::State& state, size_t nShmThreshold) {
  Screen screen;
  Display* pDisplay = screen.Get();
  if (pDisplay == nullptr) {
    state.SkipWithError("no display");
    return;
  }
  const int nScale = static_cast<int>(state.range(0));
  const Area area = kAreas[state.range(1)];
  Surface surface;
  surface.Resize(500, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 500; ++x) surface.Set(x, y, PatternPixel(x, y));
  const Window win = screen.MapWindow(500u * nScale, 300u * nScale);
  x11::Presenter presenter(pDisplay, DefaultScreen(pDisplay));
  presenter.SetScale(nScale);
  if (nShmThreshold != kDefaultThreshold) presenter.SetShmThreshold(nShmThreshold);
  const std::vector<RECT> aRects{AreaRect(area)};
  // Discarding drops the presenter's completion events, which a program's
  // event loop would read and ignore.
  for (int i = 0; i < kWarmUp; ++i) presenter.Put(win, surface, aRects);
  XSync(pDisplay, True);
  CpuMeter meter(pDisplay);
  meter.Start();
  for (auto _ : state) {
    presenter.Put(win, surface, aRects);
    XSync(pDisplay, True);
  }
  meter.Report(state);
  state.counters["pixels"] = area.m_nWidth * area.m_nHeight;
  state.counters["shm"] = presenter.UsesShm() ? 1 : 0;
}
void BM_Present(benchmark::State& state) { Present(state, kDefaultThreshold); }
BENCHMARK(BM_Present)
    ->ArgNames({"scale", "area"})
    ->ArgsProduct({{1, 2, 3}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// The small areas through each path (the third argument: 1 shared memory,
// 0 XPutImage), for the choice of the presenter's threshold.
void BM_PresentPath(benchmark::State& state) { Present(state, state.range(2) != 0 ? 0 : ~size_t{0}); }
BENCHMARK(BM_PresentPath)
    ->ArgNames({"scale", "area", "shm"})
    ->ArgsProduct({{1, 2}, {1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The server's part alone: the scaled area's pixels are ready in shared
// memory (or in a pixmap) before the timing starts.
void ServerOnly(benchmark::State& state, bool bCopy) {
  Screen screen;
  Display* pDisplay = screen.Get();
  if (pDisplay == nullptr) {
    state.SkipWithError("no display");
    return;
  }
  int nMajor = 0;
  int nMinor = 0;
  Bool bPixmaps = False;
  if (!XShmQueryExtension(pDisplay) || !XShmQueryVersion(pDisplay, &nMajor, &nMinor, &bPixmaps)) {
    state.SkipWithError("no MIT-SHM");
    return;
  }
  const int nScale = static_cast<int>(state.range(0));
  const Area area = kAreas[state.range(1)];
  const RECT rc = AreaRect(area);
  const int nWidth = area.m_nWidth * nScale;
  const int nHeight = area.m_nHeight * nScale;
  const int nScreen = DefaultScreen(pDisplay);
  const Window win = screen.MapWindow(500u * nScale, 300u * nScale);
  XShmSegmentInfo shm{};
  shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(nWidth) * nHeight * 4, IPC_CREAT | 0600);
  if (shm.shmid < 0) {
    state.SkipWithError("no shared memory");
    return;
  }
  shm.shmaddr = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = True;
  XShmAttach(pDisplay, &shm);
  XSync(pDisplay, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  XImage* pImage = XShmCreateImage(pDisplay, DefaultVisual(pDisplay, nScreen), DefaultDepth(pDisplay, nScreen),
                                   ZPixmap, shm.shmaddr, &shm, nWidth, nHeight);
  auto* pPixels = reinterpret_cast<std::uint32_t*>(shm.shmaddr);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) pPixels[static_cast<size_t>(y) * nWidth + x] = PatternPixel(x / nScale, y / nScale);
  const GC gc = DefaultGC(pDisplay, nScreen);
  const Pixmap pixmap = XCreatePixmap(pDisplay, win, static_cast<unsigned>(nWidth), static_cast<unsigned>(nHeight),
                                      static_cast<unsigned>(DefaultDepth(pDisplay, nScreen)));
  XShmPutImage(pDisplay, pixmap, gc, pImage, 0, 0, 0, 0, static_cast<unsigned>(nWidth),
               static_cast<unsigned>(nHeight), False);
  auto once = [&] {
    if (bCopy) {
      XCopyArea(pDisplay, pixmap, win, gc, 0, 0, static_cast<unsigned>(nWidth), static_cast<unsigned>(nHeight),
                rc.left * nScale, rc.top * nScale);
    } else {
      XShmPutImage(pDisplay, win, gc, pImage, 0, 0, rc.left * nScale, rc.top * nScale,
                   static_cast<unsigned>(nWidth), static_cast<unsigned>(nHeight), False);
    }
    XSync(pDisplay, False);
  };
  for (int i = 0; i < kWarmUp; ++i) once();
  CpuMeter meter(pDisplay);
  meter.Start();
  for (auto _ : state) once();
  meter.Report(state);
  XFreePixmap(pDisplay, pixmap);
  XShmDetach(pDisplay, &shm);
  XSync(pDisplay, False);
  XFree(pImage);
  shmdt(shm.shmaddr);
}

void BM_ServerPut(benchmark::State& state) { ServerOnly(state, false); }
void BM_ServerCopy(benchmark::State& state) { ServerOnly(state, true); }
BENCHMARK(BM_ServerPut)->ArgNames({"scale", "area"})->ArgsProduct({{1, 2, 3}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServerCopy)->ArgNames({"scale", "area"})->ArgsProduct({{1, 2, 3}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// The round trip alone (XSync with nothing to do): the fixed part of every
// figure above.
void BM_RoundTrip(benchmark::State& state) {
  Screen screen;
  Display* pDisplay = screen.Get();
  if (pDisplay == nullptr) {
    state.SkipWithError("no display");
    return;
  }
  for (int i = 0; i < kWarmUp; ++i) XSync(pDisplay, False);
  CpuMeter meter(pDisplay);
  meter.Start();
  for (auto _ : state) XSync(pDisplay, False);
  meter.Report(state);
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
