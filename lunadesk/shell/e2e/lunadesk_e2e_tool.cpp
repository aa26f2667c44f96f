// Helpers of Lunadesk's end-to-end test, which drives the real program on
// an X display with xdotool:
//
//   lunadesk_e2e_tool diff A.xwd B.xwd X0 Y0 X1 Y1 [X0 Y0 X1 Y1 ...]
//       compares two screenshots (xwd -id) of one size and prints
//       "inside N outside M": the pixels that differ inside the rectangles
//       [X0, X1) x [Y0, Y1) and outside them
//   lunadesk_e2e_tool same A.xwd B.xwd X0 Y0 X1 Y1 [...]
//       exit 0 when the rectangles hold the same pixels in both
//   lunadesk_e2e_tool scaled N A.xwd B.xwd X0 Y0 X1 Y1 [...]
//       exit 0 when A, a window shown N times enlarged, holds in the
//       rectangles (B's pixels) B's pixels as N x N blocks
//   lunadesk_e2e_tool watch-iconify WINDOW SECONDS
//       prints "iconify" and exits 0 as soon as the window asks the window
//       manager to iconify it (WM_CHANGE_STATE, as XIconifyWindow sends it
//       to the root window), else exits 1 after SECONDS
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// An xwd screenshot of a TrueColor window: 32 bits a pixel.
struct Shot {
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::vector<std::uint32_t> m_aPixels;
};

std::uint32_t Be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool ReadXwd(const char* pszPath, Shot* pShot) {
  std::ifstream in(pszPath, std::ios::binary);
  const std::vector<unsigned char> a((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (a.size() < 100) return false;
  // The header is 25 big-endian 32-bit fields.
  const std::uint32_t nHeaderSize = Be32(&a[0]);
  const std::uint32_t nWidth = Be32(&a[16]);
  const std::uint32_t nHeight = Be32(&a[20]);
  const std::uint32_t nByteOrder = Be32(&a[28]);
  const std::uint32_t nBitsPerPixel = Be32(&a[44]);
  const std::uint32_t nBytesPerLine = Be32(&a[48]);
  const std::uint32_t nColors = Be32(&a[76]);
  if (nBitsPerPixel != 32 || nWidth == 0 || nHeight == 0 || nWidth > 10000 || nHeight > 10000) return false;
  const size_t nOffset = nHeaderSize + static_cast<size_t>(nColors) * 12;
  if (nBytesPerLine < nWidth * 4 || a.size() < nOffset + static_cast<size_t>(nBytesPerLine) * nHeight) return false;
  pShot->m_nWidth = static_cast<int>(nWidth);
  pShot->m_nHeight = static_cast<int>(nHeight);
  pShot->m_aPixels.resize(static_cast<size_t>(nWidth) * nHeight);
  for (std::uint32_t y = 0; y < nHeight; ++y) {
    for (std::uint32_t x = 0; x < nWidth; ++x) {
      const unsigned char* p = &a[nOffset + static_cast<size_t>(y) * nBytesPerLine + x * 4];
      const std::uint32_t v = nByteOrder == LSBFirst ? (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                                                         std::uint32_t{p[1]} << 8 | p[0])
                                                      : Be32(p);
      pShot->m_aPixels[static_cast<size_t>(y) * nWidth + x] = v & 0xFFFFFF;
    }
  }
  return true;
}

int Diff(int argc, char** argv, bool bSame) {
  Shot a;
  Shot b;
  if (!ReadXwd(argv[0], &a) || !ReadXwd(argv[1], &b)) {
    std::fprintf(stderr, "cannot read the screenshots\n");
    return 2;
  }
  if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight) {
    std::fprintf(stderr, "sizes differ: %dx%d and %dx%d\n", a.m_nWidth, a.m_nHeight, b.m_nWidth, b.m_nHeight);
    return 2;
  }
  std::vector<int> aRects;
  for (int i = 2; i < argc; ++i) aRects.push_back(std::atoi(argv[i]));
  auto inside = [&](int x, int y) {
    for (size_t r = 0; r + 3 < aRects.size(); r += 4)
      if (x >= aRects[r] && x < aRects[r + 2] && y >= aRects[r + 1] && y < aRects[r + 3]) return true;
    return false;
  };
  long nInside = 0;
  long nOutside = 0;
  for (int y = 0; y < a.m_nHeight; ++y) {
    for (int x = 0; x < a.m_nWidth; ++x) {
      const size_t i = static_cast<size_t>(y) * a.m_nWidth + x;
      if (a.m_aPixels[i] == b.m_aPixels[i]) continue;
      if (inside(x, y)) {
        ++nInside;
      } else {
        ++nOutside;
      }
    }
  }
  if (bSame) return nInside == 0 ? 0 : 1;
  std::printf("inside %ld outside %ld\n", nInside, nOutside);
  return 0;
}

int Scaled(int argc, char** argv) {
  const int n = std::atoi(argv[0]);
  Shot a;
  Shot b;
  if (n < 1 || !ReadXwd(argv[1], &a) || !ReadXwd(argv[2], &b)) {
    std::fprintf(stderr, "cannot read the screenshots\n");
    return 2;
  }
  if (a.m_nWidth != b.m_nWidth * n || a.m_nHeight != b.m_nHeight * n) {
    std::fprintf(stderr, "sizes differ: %dx%d and %dx%d at scale %d\n", a.m_nWidth, a.m_nHeight, b.m_nWidth,
                 b.m_nHeight, n);
    return 2;
  }
  long nWrong = 0;
  for (int i = 3; i + 3 < argc; i += 4) {
    const int x0 = std::atoi(argv[i]);
    const int y0 = std::atoi(argv[i + 1]);
    const int x1 = std::atoi(argv[i + 2]);
    const int y1 = std::atoi(argv[i + 3]);
    for (int y = y0 * n; y < y1 * n && y < a.m_nHeight; ++y)
      for (int x = x0 * n; x < x1 * n && x < a.m_nWidth; ++x)
        if (a.m_aPixels[static_cast<size_t>(y) * a.m_nWidth + x] !=
            b.m_aPixels[static_cast<size_t>(y / n) * b.m_nWidth + x / n])
          ++nWrong;
  }
  if (nWrong != 0) std::fprintf(stderr, "%ld pixels differ\n", nWrong);
  return nWrong == 0 ? 0 : 1;
}

int WatchIconify(const char* pszWindow, const char* pszSeconds) {
  Display* pDisplay = XOpenDisplay(nullptr);
  if (pDisplay == nullptr) return 2;
  const Window window = static_cast<Window>(std::strtoul(pszWindow, nullptr, 0));
  const Atom changeState = XInternAtom(pDisplay, "WM_CHANGE_STATE", False);
  // A request to the window manager reaches every client listening on the root.
  XSelectInput(pDisplay, DefaultRootWindow(pDisplay), SubstructureNotifyMask);
  XSync(pDisplay, False);
  std::printf("watching\n");
  std::fflush(stdout);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(pszSeconds));
  while (std::chrono::steady_clock::now() < deadline) {
    if (XPending(pDisplay) == 0) {
      pollfd fd{ConnectionNumber(pDisplay), POLLIN, 0};
      poll(&fd, 1, 100);
      continue;
    }
    XEvent ev;
    XNextEvent(pDisplay, &ev);
    if (ev.type == ClientMessage && ev.xclient.message_type == changeState && ev.xclient.window == window &&
        ev.xclient.data.l[0] == IconicState) {
      std::printf("iconify\n");
      return 0;
    }
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string strMode = argc > 1 ? argv[1] : "";
  if ((strMode == "diff" || strMode == "same") && argc >= 8 && (argc - 4) % 4 == 0)
    return Diff(argc - 2, argv + 2, strMode == "same");
  if (strMode == "scaled" && argc >= 9 && (argc - 5) % 4 == 0) return Scaled(argc - 2, argv + 2);
  if (strMode == "watch-iconify" && argc == 4) return WatchIconify(argv[2], argv[3]);
  std::fprintf(stderr, "usage: %s diff|same A.xwd B.xwd X0 Y0 X1 Y1 | scaled N A.xwd B.xwd X0 Y0 X1 Y1 | watch-iconify WINDOW SECONDS\n", argv[0]);
  return 2;
}
