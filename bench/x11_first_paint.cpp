// Measures a program's start on an X display from outside: it starts the
// program and reports the milliseconds from the start to its first complete
// paint, that is, until the pixels put into its first top-level window of
// the given size cover the whole window (watched with the DAMAGE extension,
// so the program needs no hook of its own). The program keeps running; its
// process id is printed for the caller's further measurements.
//
//   x11_first_paint WIDTH HEIGHT PROGRAM [ARGS...]
//
// Prints "first_paint_ms N" and "pid P" on success; exit status 1 when no
// such paint came within 20 s.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Counts the pixels of a width x height window that damage has covered.
class Coverage {
 public:
  Coverage(int nWidth, int nHeight)
      : m_nWidth(nWidth), m_nHeight(nHeight), m_aCovered(static_cast<size_t>(nWidth) * nHeight, 0) {}
  void Add(int x, int y, int w, int h) {
    for (int yy = std::max(0, y); yy < std::min(m_nHeight, y + h); ++yy) {
      for (int xx = std::max(0, x); xx < std::min(m_nWidth, x + w); ++xx) {
        unsigned char& c = m_aCovered[static_cast<size_t>(yy) * m_nWidth + xx];
        if (c == 0) {
          c = 1;
          ++m_nCount;
        }
      }
    }
  }
  bool Complete() const { return m_nCount == static_cast<long>(m_nWidth) * m_nHeight; }

 private:
  int m_nWidth;
  int m_nHeight;
  std::vector<unsigned char> m_aCovered;
  long m_nCount = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const int nWidth = std::atoi(argv[1]);
  const int nHeight = std::atoi(argv[2]);
  Display* pDisplay = XOpenDisplay(nullptr);
  if (pDisplay == nullptr) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  int nDamageEvent = 0;
  int nDamageError = 0;
  if (!XDamageQueryExtension(pDisplay, &nDamageEvent, &nDamageError)) {
    std::fprintf(stderr, "the display has no DAMAGE extension\n");
    return 2;
  }
  const Window root = DefaultRootWindow(pDisplay);
  XSelectInput(pDisplay, root, SubstructureNotifyMask);
  XSync(pDisplay, False);

  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[3], nullptr, nullptr, argv + 3, environ) != 0) {
    std::perror("posix_spawn");
    return 2;
  }

  Window watched = None;
  Coverage coverage(nWidth, nHeight);
  const auto deadline = start + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    if (XPending(pDisplay) == 0) {
      pollfd fd{ConnectionNumber(pDisplay), POLLIN, 0};
      poll(&fd, 1, 50);
      continue;
    }
    XEvent ev;
    XNextEvent(pDisplay, &ev);
    if (ev.type == CreateNotify && watched == None && ev.xcreatewindow.width == nWidth &&
        ev.xcreatewindow.height == nHeight) {
      watched = ev.xcreatewindow.window;
      XDamageCreate(pDisplay, watched, XDamageReportRawRectangles);
      XSync(pDisplay, False);
    } else if (ev.type == ConfigureNotify && watched == None && ev.xconfigure.width == nWidth &&
               ev.xconfigure.height == nHeight) {
      // A window created at another size and resized later.
      watched = ev.xconfigure.window;
      XDamageCreate(pDisplay, watched, XDamageReportRawRectangles);
      XSync(pDisplay, False);
    } else if (ev.type == nDamageEvent + XDamageNotify) {
      const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(ev);
      if (d.drawable != watched) continue;
      coverage.Add(d.area.x, d.area.y, d.area.width, d.area.height);
      if (coverage.Complete()) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("first_paint_ms %.1f\npid %d\n", ms, static_cast<int>(pid));
        return 0;
      }
    }
  }
  std::printf("pid %d\n", static_cast<int>(pid));
  std::fprintf(stderr, "no complete paint of a %d x %d window within 20 s\n", nWidth, nHeight);
  return 1;
}
