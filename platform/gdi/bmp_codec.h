// Reading and writing BMP pictures.
//
// The reader takes Windows BMP files (and packed DIBs, the same without the
// 14-byte file header, as resources hold them): 1, 4, 8, 16, 24 and 32 bits
// per pixel, palettes, bottom-up and top-down rows, BI_RGB and BI_BITFIELDS.
// It trusts nothing in the file: sizes, offsets and counts are checked
// against the bytes actually present before anything is allocated, so a
// truncated or lying file fails instead of reading past its end or
// allocating for pixels it does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/surface.h"

// The largest picture the reader accepts, in pixels (width * height).
constexpr std::int64_t kMaxBmpPixels = std::int64_t{1} << 26;

// Decodes into out (0x00RRGGBB pixels); false on any fault.
bool DecodeBmp(const void* pData, size_t nSize, Surface& out);

// Encodes a surface as a BMP file. nBitCount 24 or 32 stores the colours;
// 1, 4 and 8 build a palette of the picture's colours and fail (empty
// result) when it has more than 2^nBitCount of them. Rows are written
// bottom-up unless bTopDown.
std::vector<std::uint8_t> EncodeBmp(const Surface& surface, int nBitCount, bool bTopDown = false);
