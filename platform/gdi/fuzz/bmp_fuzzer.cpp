// libFuzzer target: the BMP reader must reject or decode any bytes without
// faults, and what it decodes must be usable as a bitmap.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/bmp_codec.h"
#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, size_t nSize) {
  Surface s;
  if (DecodeBmp(pData, nSize, s)) {
    // Touch every pixel so that a wrong size shows up under the sanitizers.
    std::uint32_t nSum = 0;
    for (int y = 0; y < s.m_nHeight; ++y) {
      for (int x = 0; x < s.m_nWidth; ++x) nSum += s.At(x, y);
    }
    if (nSum == 0xFFFFFFFFu) return 0;
  }
  HBITMAP hBitmap = CreateBitmapFromBmpBytes(pData, nSize);
  if (hBitmap != nullptr) DeleteObject(hBitmap);
  return 0;
}
