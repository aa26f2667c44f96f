// The integer scale between a program's pixels and the screen's: on a
// high-density screen every program pixel shows as a factor x factor block
// (nearest neighbour keeps bitmap text and skins crisp). Programs, the
// window manager of the platform and the headless driver only ever see
// their own pixels; the X11 driver multiplies on the way out and divides
// what comes back from X.
//
// The factor: PLATFORM_SCALE (1 to 4) when set; else the X resource
// Xft.dpi divided by 96, rounded down, 1 to 4; else 1.
#pragma once

#include "platform/base/win_types.h"

// Xlib's own name for a connection, without its macros.
typedef struct _XDisplay Display;

namespace x11 {

constexpr int kMaxScale = 4;

// The factor a PLATFORM_SCALE value asks for, or 0 when the value is not
// one of 1, 2, 3, 4.
int ParseScale(const char* pszValue);
// The factor for an Xft.dpi value ("192", "144.5"), or 0 when it is no
// positive number.
int ScaleForDpi(const char* pszDpi);
// The factor from the text of the X resources (as xrdb puts them on the
// root window), or 0 when they name no usable Xft.dpi.
int ScaleForResources(const char* pszResources);
// The factor to use on this display; a bad PLATFORM_SCALE is reported on
// standard error (once per process) and ignored.
int ChooseScale(Display* pDisplay);

class Scale {
 public:
  explicit Scale(int nFactor = 1) : m_n(nFactor < 1 ? 1 : nFactor) {}
  int Factor() const { return m_n; }

  // Program pixels to screen pixels.
  int ToScreen(int v) const { return v * m_n; }
  POINT ToScreen(POINT pt) const { return POINT{pt.x * m_n, pt.y * m_n}; }
  RECT ToScreen(const RECT& rc) const { return RECT{rc.left * m_n, rc.top * m_n, rc.right * m_n, rc.bottom * m_n}; }

  // Screen pixels to the program pixel that shows there (rounded towards
  // minus infinity, so that every screen pixel of a block maps to it).
  int ToProgram(int v) const { return FloorDiv(v, m_n); }
  POINT ToProgram(POINT pt) const { return POINT{FloorDiv(pt.x, m_n), FloorDiv(pt.y, m_n)}; }
  // The program pixels that cover a screen rectangle (grown outwards).
  RECT CoverInProgram(const RECT& rc) const {
    return RECT{FloorDiv(rc.left, m_n), FloorDiv(rc.top, m_n), CeilDiv(rc.right, m_n), CeilDiv(rc.bottom, m_n)};
  }

 private:
  static int FloorDiv(int v, int n) { return v >= 0 ? v / n : -((-v + n - 1) / n); }
  static int CeilDiv(int v, int n) { return -FloorDiv(-v, n); }

  int m_n;
};

}  // namespace x11
