#include "platform/gdi/png_writer.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// libpng reports fatal errors by longjmp; the writer keeps no C++ objects
// with destructors alive across the calls that may jump.
bool WriteRows(FILE* pFile, const Surface& surface, std::vector<png_bytep>& rows, bool bAlpha) {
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
  png_set_IHDR(pPng, pInfo, static_cast<png_uint_32>(surface.m_nWidth), static_cast<png_uint_32>(surface.m_nHeight),
               8, bAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(pPng, pInfo);
  png_write_image(pPng, rows.data());
  png_write_end(pPng, nullptr);
  png_destroy_write_struct(&pPng, &pInfo);
  return true;
}

// Big-endian, as PNG and zlib store their numbers.
std::uint8_t* PutBe32(std::uint8_t* p, std::uint32_t n) {
  p[0] = static_cast<std::uint8_t>(n >> 24);
  p[1] = static_cast<std::uint8_t>(n >> 16);
  p[2] = static_cast<std::uint8_t>(n >> 8);
  p[3] = static_cast<std::uint8_t>(n);
  return p + 4;
}

// A chunk of nData bytes at p: its length and type here, its data written by
// the caller, then its CRC by EndChunk.
std::uint8_t* BeginChunk(std::uint8_t* p, const char* pszType, size_t nData) {
  p = PutBe32(p, static_cast<std::uint32_t>(nData));
  std::memcpy(p, pszType, 4);
  return p + 4;
}
std::uint8_t* EndChunk(std::uint8_t* pData, size_t nData) {
  return PutBe32(pData + nData, libdeflate_crc32(0, pData - 4, nData + 4));
}

// 0xAARRGGBB pixels to the bytes R, G, B, A: red and blue swapped, each
// word stored little-endian. Four pixels at a time in a vector register.
void RowToRgba(const std::uint32_t* pIn, std::uint8_t* pOut, int nWidth) {
  using Quad = std::uint32_t __attribute__((vector_size(16)));
  auto Swap = [](auto px) { return (px & 0xFF00FF00u) | ((px >> 16) & 0xFFu) | ((px & 0xFFu) << 16); };
  int x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 4 <= nWidth; x += 4) {
      Quad q;
      std::memcpy(&q, pIn + x, sizeof q);
      q = Swap(q);
      std::memcpy(pOut + 4 * static_cast<size_t>(x), &q, sizeof q);
    }
  }
  for (; x < nWidth; ++x) {
    const std::uint32_t rgba = Swap(pIn[x]);
    std::uint8_t* p = pOut + 4 * static_cast<size_t>(x);
    p[0] = static_cast<std::uint8_t>(rgba);
    p[1] = static_cast<std::uint8_t>(rgba >> 8);
    p[2] = static_cast<std::uint8_t>(rgba >> 16);
    p[3] = static_cast<std::uint8_t>(rgba >> 24);
  }
}

// The most a stored deflate block holds.
constexpr size_t kStoredBlock = 65535;

// The PNG signature, IHDR of an 8-bit RGBA picture, the IDAT chunk of the
// zlib stream made by makeIdat (given the room it may use, returning the
// bytes it used), and IEND, in one buffer written with one call.
// An 8-bit PNG of nColourType (6 RGBA, 3 palette; for a palette, its
// colours 0xAARRGGBB go into PLTE and tRNS).
struct PngHeader {
  int nWidth;
  int nHeight;
  int nColourType;
  const std::uint32_t* pPalette = nullptr;
  int nColours = 0;
};

template <typename MakeIdat>
bool WritePngFile(const PngHeader& h, const char* pszPath, size_t nIdatRoom, MakeIdat makeIdat) {
  const size_t nRoom = 8 + (12 + 13) + (12 + 3 * 256) + (12 + 256) + (12 + nIdatRoom) + 12;
  // Every byte is written below: no need to clear the buffer first.
  std::unique_ptr<std::uint8_t[]> file(new std::uint8_t[nRoom]);
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::memcpy(file.get(), kSignature, 8);

  std::uint8_t* pData = BeginChunk(file.get() + 8, "IHDR", 13);
  PutBe32(PutBe32(pData, static_cast<std::uint32_t>(h.nWidth)), static_cast<std::uint32_t>(h.nHeight));
  pData[8] = 8;  // bits per channel (or index)
  pData[9] = static_cast<std::uint8_t>(h.nColourType);
  pData[10] = pData[11] = pData[12] = 0;  // deflate, no filters, not interlaced
  std::uint8_t* p = EndChunk(pData, 13);
  if (h.nColourType == 3) {
    const size_t nColours = static_cast<size_t>(std::clamp(h.nColours, 1, 256));
    pData = BeginChunk(p, "PLTE", 3 * nColours);
    for (size_t i = 0; i < nColours; ++i) {
      pData[3 * i] = static_cast<std::uint8_t>(h.pPalette[i] >> 16);
      pData[3 * i + 1] = static_cast<std::uint8_t>(h.pPalette[i] >> 8);
      pData[3 * i + 2] = static_cast<std::uint8_t>(h.pPalette[i]);
    }
    p = EndChunk(pData, 3 * nColours);
    // Alphas up to the last colour that is not opaque.
    size_t nAlphas = nColours;
    while (nAlphas > 0 && (h.pPalette[nAlphas - 1] >> 24) == 0xFF) --nAlphas;
    if (nAlphas > 0) {
      pData = BeginChunk(p, "tRNS", nAlphas);
      for (size_t i = 0; i < nAlphas; ++i) pData[i] = static_cast<std::uint8_t>(h.pPalette[i] >> 24);
      p = EndChunk(pData, nAlphas);
    }
  }

  pData = p + 8;
  const size_t nIdat = makeIdat(pData, nIdatRoom);
  if (nIdat == 0) return false;
  BeginChunk(p, "IDAT", nIdat);
  p = EndChunk(pData, nIdat);
  p = EndChunk(BeginChunk(p, "IEND", 0), 0);
  const size_t nFile = static_cast<size_t>(p - file.get());

  const int fd = open(pszPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t nDone = 0;
  while (nDone < nFile) {
    const ssize_t n = write(fd, file.get() + nDone, nFile - nDone);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    nDone += static_cast<size_t>(n);
  }
  const bool bClosed = close(fd) == 0;
  return nDone == nFile && bClosed;
}

// An RGBA PNG whose pixel data is a zlib stream of stored blocks of whole
// rows: libpng and zlib would copy the pixels twice more and check them
// with slower sums. Rows must fit a block (widths up to 16383).
bool WriteStoredRgba(const Surface& surface, const char* pszPath) {
  const size_t nRowBytes = 1 + static_cast<size_t>(surface.m_nWidth) * 4;  // filter byte, pixels
  const size_t nHeight = static_cast<size_t>(surface.m_nHeight);
  const size_t nRowsPerBlock = kStoredBlock / nRowBytes;
  const size_t nBlocks = (nHeight + nRowsPerBlock - 1) / nRowsPerBlock;
  const size_t nIdat = 2 + nBlocks * 5 + nRowBytes * nHeight + 4;
  return WritePngFile({surface.m_nWidth, surface.m_nHeight, 6}, pszPath, nIdat, [&](std::uint8_t* p, size_t) {
    *p++ = 0x78;  // deflate, 32 KB window ...
    *p++ = 0x01;  // ... and a check that makes 0x7801 a multiple of 31
    std::uint32_t nAdler = 1;
    for (size_t y0 = 0; y0 < nHeight; y0 += nRowsPerBlock) {
      const size_t nRows = std::min(nRowsPerBlock, nHeight - y0);
      const size_t nLen = nRows * nRowBytes;
      *p++ = y0 + nRows == nHeight ? 1 : 0;  // the last block says so
      *p++ = static_cast<std::uint8_t>(nLen);
      *p++ = static_cast<std::uint8_t>(nLen >> 8);
      *p++ = static_cast<std::uint8_t>(~nLen);
      *p++ = static_cast<std::uint8_t>(~nLen >> 8);
      std::uint8_t* pBlock = p;
      for (size_t y = y0; y < y0 + nRows; ++y) {
        *p++ = 0;  // no filter
        RowToRgba(surface.Row(static_cast<int>(y)), p, surface.m_nWidth);
        p += 4 * static_cast<size_t>(surface.m_nWidth);
      }
      nAdler = libdeflate_adler32(nAdler, pBlock, nLen);
    }
    PutBe32(p, nAdler);
    return nIdat;
  });
}

// A compressor of libdeflate for each thread, for the level it used last.
libdeflate_compressor* ThreadCompressor(int nLevel) {
  struct Compressor {
    libdeflate_compressor* p = nullptr;
    int nLevel = -1;
    ~Compressor() {
      if (p != nullptr) libdeflate_free_compressor(p);
    }
  };
  thread_local Compressor compressor;
  if (compressor.nLevel != nLevel) {
    if (compressor.p != nullptr) libdeflate_free_compressor(compressor.p);
    compressor.p = libdeflate_alloc_compressor(nLevel);
    compressor.nLevel = compressor.p != nullptr ? nLevel : -1;
  }
  return compressor.p;
}

// Rows of nRowBytes each, made by fillRow(y, out) after their filter byte,
// compressed into the IDAT of a PNG file.
template <typename FillRow>
bool WriteDeflated(const PngHeader& h, const char* pszPath, size_t nRowBytes, int nLevel, FillRow fillRow) {
  libdeflate_compressor* pCompressor = ThreadCompressor(nLevel);
  if (pCompressor == nullptr) return false;
  const size_t nRaw = (1 + nRowBytes) * static_cast<size_t>(h.nHeight);
  thread_local std::vector<std::uint8_t> raw;
  raw.resize(nRaw);
  for (int y = 0; y < h.nHeight; ++y) {
    std::uint8_t* p = raw.data() + (1 + nRowBytes) * static_cast<size_t>(y);
    *p = 0;  // no filter
    fillRow(y, p + 1);
  }
  const size_t nBound = libdeflate_zlib_compress_bound(pCompressor, nRaw);
  return WritePngFile(h, pszPath, nBound, [&](std::uint8_t* p, size_t nRoom) {
    return libdeflate_zlib_compress(pCompressor, raw.data(), nRaw, p, nRoom);
  });
}

bool WriteSurface(const Surface& surface, const char* pszPath, bool bAlpha, bool bStored) {
  if (surface.IsEmpty() || pszPath == nullptr) return false;
  if (bAlpha && bStored && 1 + static_cast<size_t>(surface.m_nWidth) * 4 <= kStoredBlock)
    return WriteStoredRgba(surface, pszPath);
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
  const bool bOk = WriteRows(pFile, surface, rows, bAlpha);
  const bool bClosed = std::fclose(pFile) == 0;
  return bOk && bClosed;
}

}  // namespace

bool WritePng(const Surface& surface, const char* pszPath) { return WriteSurface(surface, pszPath, false, false); }

bool WritePngWithAlpha(const Surface& surface, const char* pszPath, bool bStored) {
  return WriteSurface(surface, pszPath, true, bStored);
}

bool WriteIndexedPng(const std::uint8_t* pIndices, int nWidth, int nHeight, const std::uint32_t* pPalette,
                     int nColours, const char* pszPath, int nLevel) {
  if (pIndices == nullptr || nWidth <= 0 || nHeight <= 0 || pPalette == nullptr || nColours < 1 ||
      nColours > 256 || pszPath == nullptr)
    return false;
  const size_t nRowBytes = static_cast<size_t>(nWidth);
  return WriteDeflated({nWidth, nHeight, 3, pPalette, nColours}, pszPath, nRowBytes, std::clamp(nLevel, 0, 12),
                       [&](int y, std::uint8_t* p) { std::memcpy(p, pIndices + nRowBytes * static_cast<size_t>(y), nRowBytes); });
}
