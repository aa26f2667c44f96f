// A 32-bit pixel surface: what windows, bitmaps and the drivers draw into.
// Pixels are 0x00RRGGBB (the order X11 and PNG rows want); COLORREF values
// (0x00BBGGRR) convert through PixelFromColor/ColorFromPixel. Rows are
// m_nStride pixels apart, top row first. The surface owns its storage.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/win_types.h"

constexpr std::uint32_t PixelFromColor(COLORREF cr) {
  return ((cr & 0xFFu) << 16) | (cr & 0xFF00u) | ((cr >> 16) & 0xFFu);
}
constexpr COLORREF ColorFromPixel(std::uint32_t px) {
  return ((px & 0xFFu) << 16) | (px & 0xFF00u) | ((px >> 16) & 0xFFu);
}

struct Surface {
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nStride = 0;  // pixels per row in m_aPixels
  std::vector<std::uint32_t> m_aPixels;

  Surface() = default;
  Surface(int nWidth, int nHeight, std::uint32_t nFill = 0) { Resize(nWidth, nHeight, nFill); }

  // Gives the surface a new size (negative sizes count as 0); every pixel
  // becomes nFill. Returns false (and keeps an empty surface) when the size
  // is beyond what a surface may hold.
  bool Resize(int nWidth, int nHeight, std::uint32_t nFill = 0);
  // Keeps the pixels that still fit; new pixels become nFill.
  bool ResizeKeep(int nWidth, int nHeight, std::uint32_t nFill = 0);

  bool IsEmpty() const { return m_nWidth <= 0 || m_nHeight <= 0; }
  std::uint32_t* Row(int y) { return m_aPixels.data() + static_cast<size_t>(y) * m_nStride; }
  const std::uint32_t* Row(int y) const { return m_aPixels.data() + static_cast<size_t>(y) * m_nStride; }
  // Unchecked access: callers stay inside 0..width-1, 0..height-1.
  std::uint32_t At(int x, int y) const { return Row(y)[x]; }
  void Set(int x, int y, std::uint32_t px) { Row(y)[x] = px; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }
  void Fill(std::uint32_t px);
};

// The largest width or height a surface or bitmap may have.
constexpr int kMaxSurfaceSide = 16384;
