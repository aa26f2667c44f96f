/*
 * Keeps a copy of the colours last reported for each pixel and compares new paints against it.
 * Update cuts each rectangle to the surface, narrows it to what changed and records those pixels
 * in the same pass, so its caller is expected to put what it returns.
 */
#include "platform/drivers/x11/x11_shown_pixels.h"

#include <algorithm>

namespace x11 {

namespace {

// Only the colour shows; the top byte may hold anything.
constexpr std::uint32_t kColour = 0x00FFFFFFu;
constexpr std::uint32_t kUnknown = 0xFF000000u;

}  // namespace

// The zero size makes the next Update of a non-empty surface refill the copy with kUnknown.
void ShownPixels::Forget() {
  m_nWidth = 0;
  m_nHeight = 0;
  m_aPixels.clear();
  m_aPixels.shrink_to_fit();
}

std::vector<RECT> ShownPixels::Update(const Surface& surface, const std::vector<RECT>& aRects) {
  std::vector<RECT> aChanged;
  const int w = surface.m_nWidth;
  const int h = surface.m_nHeight;
  if (w <= 0 || h <= 0) return aChanged;
  if (w != m_nWidth || h != m_nHeight) {
    m_nWidth = w;
    m_nHeight = h;
    // Unknown: no colour equals this.
    m_aPixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), kUnknown);
  }
  for (const RECT& rcIn : aRects) {
    const int l = std::max<int>(0, rcIn.left);
    const int t = std::max<int>(0, rcIn.top);
    const int r = std::min<int>(w, rcIn.right);
    const int b = std::min<int>(h, rcIn.bottom);
    if (l >= r || t >= b) continue;
    // Starts inside out, so a rectangle without changes fails the test after the loop and is not
    // reported.
    RECT box{r, b, l, t};  // grows around the changed pixels
    for (int y = t; y < b; ++y) {
      const std::uint32_t* pNew = surface.Row(y) + l;
      std::uint32_t* pOld = m_aPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) + l;
      int x0 = 0;
      int x1 = r - l;
      while (x0 < x1 && (pNew[x0] & kColour) == pOld[x0]) ++x0;
      // Past this line the row has a difference, so the scan from the right needs no bound: it
      // stops at x0 at the latest.
      if (x0 == x1) continue;
      while ((pNew[x1 - 1] & kColour) == pOld[x1 - 1]) --x1;
      box.left = std::min<LONG>(box.left, l + x0);
      box.right = std::max<LONG>(box.right, l + x1);
      box.top = std::min<LONG>(box.top, y);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
      // Recorded at once, so a later rectangle that overlaps this one does not report the same
      // pixels again.
      for (int x = x0; x < x1; ++x) pOld[x] = pNew[x] & kColour;
    }
    if (box.left < box.right && box.top < box.bottom) aChanged.push_back(box);
  }
  return aChanged;
}

}  // namespace x11
