// The WM_PAINT step every control window procedure shares: paint between
// BeginPaint and EndPaint, nothing when there is no DC.
#pragma once

#include "platform/base/win_types.h"
#include "platform/core/paint.h"

namespace controls {

template <typename PaintFn>
LRESULT PaintControl(HWND hWnd, PaintFn paint) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hWnd, &ps);
  if (hdc != nullptr) {
    paint(hdc);
    EndPaint(hWnd, &ps);
  }
  return 0;
}

}  // namespace controls
