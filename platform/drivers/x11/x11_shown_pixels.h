// What a window last put on the screen, so that a paint that changes
// nothing (a clock repainted ten times a second shows a new second only once)
// sends nothing to the X server.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/gdi/surface.h"

namespace x11 {

class ShownPixels {
 public:
  // The parts of the rectangles (surface coordinates, cut to the surface)
  // whose pixels differ from those last shown, each cut to the rows and
  // columns that changed; records the surface's pixels there as shown. A
  // surface of another size than before counts as all new.
  std::vector<RECT> Update(const Surface& surface, const std::vector<RECT>& aRects);
  // Forgets everything: the next update puts all it is given.
  void Forget();

 private:
  int m_nWidth = 0;
  int m_nHeight = 0;
  std::vector<std::uint32_t> m_aPixels;
};

}  // namespace x11
