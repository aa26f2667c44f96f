// libFuzzer target: any bytes, in any format code and for any frame, must
// decode to a sound picture or to none, without faults or huge allocations;
// a decoded picture must crop and draw cleanly.
//
// Input: byte 0 is the format code (mod 16), byte 1 the frame (mod 4), the
// rest the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lunadesk/cximage/cximage.h"
#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  if (nSize < 2) return 0;
  const DWORD nType = pData[0] % 16;
  CxImage image(0);
  image.SetFrame(pData[1] % 4);
  const bool bOk = image.Decode(pData + 2, static_cast<DWORD>(nSize - 2), nType);
  if (bOk != image.IsValid()) std::abort();
  if (!bOk) {
    if (image.GetWidth() != 0 || image.GetHeight() != 0) std::abort();
    return 0;
  }
  const DWORD w = image.GetWidth();
  const DWORD h = image.GetHeight();
  if (w == 0 || h == 0 || w > CxImage::kMaxSide || h > CxImage::kMaxSide) std::abort();
  if (image.GetNumFrames() <= static_cast<long>(pData[1] % 4)) std::abort();
  // Touch the corners so that a wrong size shows up under the sanitizers.
  volatile std::uint32_t nSum = image.GetPixelArgb(0, 0) + image.GetPixelArgb(static_cast<long>(w) - 1, static_cast<long>(h) - 1);
  (void)nSum;

  CxImage slice(0);
  if (!image.Crop(static_cast<long>(w / 4), static_cast<long>(h / 4), static_cast<long>(w - w / 4) + 1,
                  static_cast<long>(h - h / 4) + 1, &slice)) {
    std::abort();
  }
  HDC hdc = CreateCompatibleDC(nullptr);
  HBITMAP hbm = CreateBitmap(16, 16, 1, 32, nullptr);
  HGDIOBJ hOld = SelectObject(hdc, hbm);
  if (slice.Draw(hdc, -3, 2, 20, 9, nullptr) != 1) std::abort();
  SelectObject(hdc, hOld);
  DeleteObject(hbm);
  DeleteDC(hdc);
  return 0;
}
