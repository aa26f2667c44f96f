#include "platform/gdi/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace {

// libpng reports fatal errors by longjmp; the writer keeps no C++ objects
// with destructors alive across the calls that may jump.
bool WriteRows(FILE* pFile, const Surface& surface, std::vector<png_bytep>& rows, bool bAlpha, bool bStored) {
  png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (pPng == nullptr) return false;
  png_infop pInfo = png_create_info_struct(pPng);
  if (pInfo == nullptr) {
    png_destroy_write_struct(&pPng, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(pPng))) {
    png_destroy_write_struct(&pPng, &pInfo);
    return false;
  }
  png_init_io(pPng, pFile);
  if (bStored) {
    // No compression and no row filters; a small window keeps zlib's state
    // small enough to come from the heap rather than a fresh mapping for
    // every picture.
    png_set_compression_level(pPng, 0);
    png_set_compression_window_bits(pPng, 9);
    png_set_compression_mem_level(pPng, 2);
    png_set_filter(pPng, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  }
  png_set_IHDR(pPng, pInfo, static_cast<png_uint_32>(surface.m_nWidth), static_cast<png_uint_32>(surface.m_nHeight),
               8, bAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(pPng, pInfo);
  png_write_image(pPng, rows.data());
  png_write_end(pPng, nullptr);
  png_destroy_write_struct(&pPng, &pInfo);
  return true;
}

bool WriteSurface(const Surface& surface, const char* pszPath, bool bAlpha, bool bStored) {
  if (surface.IsEmpty() || pszPath == nullptr) return false;
  const int nChannels = bAlpha ? 4 : 3;
  const size_t nRowBytes = static_cast<size_t>(surface.m_nWidth) * nChannels;
  std::vector<png_byte> data(nRowBytes * static_cast<size_t>(surface.m_nHeight));
  std::vector<png_bytep> rows(static_cast<size_t>(surface.m_nHeight));
  for (int y = 0; y < surface.m_nHeight; ++y) {
    png_bytep pOut = data.data() + nRowBytes * static_cast<size_t>(y);
    rows[static_cast<size_t>(y)] = pOut;
    const std::uint32_t* pIn = surface.Row(y);
    for (int x = 0; x < surface.m_nWidth; ++x) {
      png_bytep p = pOut + nChannels * x;
      p[0] = static_cast<png_byte>(pIn[x] >> 16);
      p[1] = static_cast<png_byte>(pIn[x] >> 8);
      p[2] = static_cast<png_byte>(pIn[x]);
      if (bAlpha) p[3] = static_cast<png_byte>(pIn[x] >> 24);
    }
  }
  FILE* pFile = std::fopen(pszPath, "wb");
  if (pFile == nullptr) return false;
  const bool bOk = WriteRows(pFile, surface, rows, bAlpha, bStored);
  const bool bClosed = std::fclose(pFile) == 0;
  return bOk && bClosed;
}

}  // namespace

bool WritePng(const Surface& surface, const char* pszPath) { return WriteSurface(surface, pszPath, false, false); }

bool WritePngWithAlpha(const Surface& surface, const char* pszPath, bool bStored) {
  return WriteSurface(surface, pszPath, true, bStored);
}
