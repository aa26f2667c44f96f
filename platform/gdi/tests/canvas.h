// A small memory DC with its own bitmap, for exact-pixel tests, and a way
// to print its pixels as rows of characters.
#pragma once

#include <map>
#include <string>

#include "platform/gdi/gdi.h"

class Canvas {
 public:
  Canvas(int nWidth, int nHeight, COLORREF crFill = RGB(255, 255, 255)) : m_nWidth(nWidth), m_nHeight(nHeight) {
    m_hDC = CreateCompatibleDC(nullptr);
    m_hBitmap = CreateCompatibleBitmap(m_hDC, nWidth, nHeight);
    m_hOld = SelectObject(m_hDC, m_hBitmap);
    HBRUSH hBrush = CreateSolidBrush(crFill);
    RECT rc{0, 0, nWidth, nHeight};
    FillRect(m_hDC, &rc, hBrush);
    DeleteObject(hBrush);
  }
  ~Canvas() {
    SelectObject(m_hDC, m_hOld);
    DeleteObject(m_hBitmap);
    DeleteDC(m_hDC);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return m_hDC; }
  HBITMAP bitmap() const { return m_hBitmap; }
  // The pixel as the bitmap holds it, whatever the DC's clip and origins.
  COLORREF At(int x, int y) const {
    BITMAP bm{};
    GetObjectA(m_hBitmap, sizeof(bm), &bm);
    const auto* p = static_cast<const unsigned*>(bm.bmBits);
    const unsigned px = p[y * (bm.bmWidthBytes / 4) + x];
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
  }
  // One character per pixel: '.' white, '#' black, other colours by the
  // legend, '?' for anything else; rows joined by '\n'.
  std::string Art(const std::map<COLORREF, char>& legend = {}) const {
    std::string s;
    for (int y = 0; y < m_nHeight; ++y) {
      for (int x = 0; x < m_nWidth; ++x) {
        const COLORREF c = At(x, y);
        auto it = legend.find(c);
        if (it != legend.end()) {
          s += it->second;
        } else if (c == RGB(255, 255, 255)) {
          s += '.';
        } else if (c == RGB(0, 0, 0)) {
          s += '#';
        } else {
          s += '?';
        }
      }
      s += '\n';
    }
    return s;
  }

 private:
  int m_nWidth;
  int m_nHeight;
  HDC m_hDC;
  HBITMAP m_hBitmap;
  HGDIOBJ m_hOld;
};

// Joins rows for readable expectations: Rows({"..#", ".#."}).
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) {
    s += r;
    s += '\n';
  }
  return s;
}
