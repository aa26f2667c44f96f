// Speed of a calendar-like repaint on the software GDI: a 500 x 300 window
// filled, 40 runs of Chinese text at 16 and 12 pixels and 42 copies of
// 8 x 16 label pictures, once in full and once clipped to the clock's
// 100 x 55 rectangle.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"

namespace {

// 4 to 10 GBK characters: 甲辰年, 四月十七, 生肖：龙, 今天是, 二〇二四年五月, ...
const char* const kTexts[] = {
    "\xBC\xD7\xB3\xBD\xC4\xEA\xCB\xC4",                          // 甲辰年四
    "\xCB\xC4\xD4\xC2\xCA\xAE\xC6\xDF\xC8\xD5",                  // 四月十七日
    "\xC9\xFA\xD0\xA4\xA3\xBA\xC1\xFA\xC4\xEA\xD4\xC2",          // 生肖：龙年月
    "\xBD\xF1\xCC\xEC\xCA\xC7\xD0\xC7\xC6\xDA\xC1\xF9\xC8\xD5",  // 今天是星期六日
    "\xB6\xFE\xA9\x96\xB6\xFE\xCB\xC4\xC4\xEA\xCE\xE5\xD4\xC2\xB6\xFE\xCA\xAE",
    "\xD0\xA1\xC2\xFA\xB4\xF3\xCA\xEE\xC1\xA2\xC7\xEF\xB4\xA6\xCA\xEE\xB0\xD7\xC2\xB6\xC7\xEF\xB7\xD6",
};

class Scene {
 public:
  Scene() : m_surface(500, 300, 0) {
    m_hFontLarge = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "\xCB\xCE\xCC\xE5");
    m_hFontSmall = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "\xCB\xCE\xCC\xE5");
    m_hBackground = CreateSolidBrush(RGB(236, 233, 216));
    for (int i = 0; i < 42; ++i) {
      HBITMAP hLabel = CreateCompatibleBitmap(nullptr, 8, 16);
      HDC hdc = CreateCompatibleDC(nullptr);
      HGDIOBJ hOld = SelectObject(hdc, hLabel);
      PatBlt(hdc, 0, 0, 8, 16, WHITENESS);
      for (int k = 0; k < 8; ++k) SetPixel(hdc, k, (i + k) % 16, RGB(0, 0, 0));
      SelectObject(hdc, hOld);
      DeleteDC(hdc);
      m_aLabels.push_back(hLabel);
    }
  }
  ~Scene() {
    for (HBITMAP h : m_aLabels) DeleteObject(h);
    DeleteObject(m_hBackground);
    DeleteObject(m_hFontSmall);
    DeleteObject(m_hFontLarge);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // One paint, as a window's WM_PAINT would do it with the given clip.
  void Paint(const Region& clip) {
    HDC hdc = CreateSurfaceDC(&m_surface, POINT{0, 0}, clip);
    RECT rc{0, 0, 500, 300};
    FillRect(hdc, &rc, m_hBackground);
    SetBkColor(hdc, RGB(255, 255, 255));
    for (int i = 0; i < 40; ++i) {
      HGDIOBJ hOld = SelectObject(hdc, i % 2 == 0 ? m_hFontLarge : m_hFontSmall);
      const char* pszText = kTexts[i % 6];
      TextOutA(hdc, 10 + (i % 4) * 120, 8 + (i / 4) * 28, pszText, static_cast<int>(std::strlen(pszText)));
      SelectObject(hdc, hOld);
    }
    HDC hMem = CreateCompatibleDC(hdc);
    HGDIOBJ hOldBitmap = SelectObject(hMem, m_aLabels[0]);
    for (int i = 0; i < 42; ++i) {
      SelectObject(hMem, m_aLabels[static_cast<size_t>(i)]);
      BitBlt(hdc, 280 + (i % 7) * 32, 40 + (i / 7) * 20, 8, 16, hMem, 0, 0, i == 17 ? MERGEPAINT : SRCCOPY);
    }
    SelectObject(hMem, hOldBitmap);
    DeleteDC(hMem);
    DestroySurfaceDC(hdc);
  }

 private:
  Surface m_surface;
  HFONT m_hFontLarge;
  HFONT m_hFontSmall;
  HBRUSH m_hBackground;
  std::vector<HBITMAP> m_aLabels;
};

void BM_FullPaint500x300(benchmark::State& state) {
  Scene scene;
  const Region all(0, 0, 500, 300);
  scene.Paint(all);  // glyph caches warm, as after the first paint
  for (auto _ : state) scene.Paint(all);
}
BENCHMARK(BM_FullPaint500x300)->Unit(benchmark::kMicrosecond);

void BM_PaintClippedToClock100x55(benchmark::State& state) {
  Scene scene;
  const Region clock(400, 245, 500, 300);
  scene.Paint(Region(0, 0, 500, 300));
  for (auto _ : state) scene.Paint(clock);
}
BENCHMARK(BM_PaintClippedToClock100x55)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
