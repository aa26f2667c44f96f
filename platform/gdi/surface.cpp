/*
 * Sizes and fills pixel storage; ResizeKeep builds the new surface through Resize and then takes
 * it over.
 */
#include "platform/gdi/surface.h"

#include <algorithm>

bool Surface::Resize(int nWidth, int nHeight, std::uint32_t nFill) {
  nWidth = std::max(nWidth, 0);
  nHeight = std::max(nHeight, 0);
  if (nWidth > kMaxSurfaceSide || nHeight > kMaxSurfaceSide) {
    m_nWidth = m_nHeight = m_nStride = 0;
    m_aPixels.clear();
    return false;
  }
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nStride = nWidth;
  m_aPixels.assign(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), nFill);
  return true;
}

bool Surface::ResizeKeep(int nWidth, int nHeight, std::uint32_t nFill) {
  // Working on a second surface leaves this one unchanged when the size is refused.
  Surface other;
  if (!other.Resize(nWidth, nHeight, nFill)) return false;
  const int w = std::min(m_nWidth, other.m_nWidth);
  const int h = std::min(m_nHeight, other.m_nHeight);
  // Copied row by row, since the two strides may differ.
  for (int y = 0; y < h; ++y) std::copy(Row(y), Row(y) + w, other.Row(y));
  *this = std::move(other);
  return true;
}

void Surface::Fill(std::uint32_t px) {
  for (int y = 0; y < m_nHeight; ++y) std::fill(Row(y), Row(y) + m_nWidth, px);
}
