// The one-pixel edge ring from which the classic three-dimensional look is
// built: the window frame and caption buttons here, the controls' raised and
// sunken faces above.
#pragma once

#include "platform/base/win_types.h"

namespace core {

// Top and left in one system colour, bottom and right in another (the
// bottom-right corner belongs to the second). An empty rectangle draws
// nothing.
void DrawEdgeRing(HDC hdc, const RECT& rc, int nTopLeft, int nBottomRight);

}  // namespace core
