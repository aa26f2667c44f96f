// Pixel counter for the month view's colour end-to-end test:
//
//   colour_probe WINDOW X0 Y0 X1 Y1 RRGGBB
//       prints how many pixels of the window inside [X0, X1) x [Y0, Y1)
//       have the colour (hexadecimal red, green, blue); exit 1 when the
//       window cannot be read
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s WINDOW X0 Y0 X1 Y1 RRGGBB\n", argv[0]);
    return 2;
  }
  Display* pDisplay = XOpenDisplay(nullptr);
  if (pDisplay == nullptr) return 1;
  const Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  const int x0 = std::atoi(argv[2]);
  const int y0 = std::atoi(argv[3]);
  const int x1 = std::atoi(argv[4]);
  const int y1 = std::atoi(argv[5]);
  const unsigned long nWanted = std::strtoul(argv[6], nullptr, 16);
  XWindowAttributes attrs{};
  if (x1 <= x0 || y1 <= y0 || XGetWindowAttributes(pDisplay, window, &attrs) == 0 || x0 < 0 || y0 < 0 ||
      x1 > attrs.width || y1 > attrs.height) {
    XCloseDisplay(pDisplay);
    return 1;
  }
  XImage* pImage = XGetImage(pDisplay, window, x0, y0, static_cast<unsigned>(x1 - x0),
                             static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
  if (pImage == nullptr) {
    XCloseDisplay(pDisplay);
    return 1;
  }
  long nCount = 0;
  for (int y = 0; y < y1 - y0; ++y) {
    for (int x = 0; x < x1 - x0; ++x) {
      const unsigned long p = XGetPixel(pImage, x, y);
      const unsigned long rgb = ((p & pImage->red_mask) >> 16 & 0xFF) << 16 | ((p & pImage->green_mask) >> 8 & 0xFF) << 8 |
                                (p & pImage->blue_mask & 0xFF);
      nCount += rgb == nWanted ? 1 : 0;
    }
  }
  std::printf("%ld\n", nCount);
  XDestroyImage(pImage);
  XCloseDisplay(pDisplay);
  return 0;
}
