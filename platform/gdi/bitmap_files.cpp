// Bitmaps from BMP files and from BMP bytes embedded in a program.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/gdi/bmp_codec.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_object.h"
#include "platform/system/paths.h"

using namespace gdi;

namespace {

// Larger files cannot hold a picture the reader accepts.
constexpr long kMaxBmpFileSize = 512L * 1024 * 1024;

// Succeeds only when the file was read to the size fstat reported; on failure data may hold a
// partial read.
bool ReadWholeFile(const std::string& strPath, std::vector<std::uint8_t>& data) {
  // Only a regular file is read, and opening never waits: a pipe or a
  // device named like a picture would otherwise hang the program.
  const int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Checked on the open descriptor rather than the path, so the file tested is the file read.
  bool bOk = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && st.st_size <= kMaxBmpFileSize;
  if (bOk) {
    data.resize(static_cast<size_t>(st.st_size));
    size_t nDone = 0;
    while (nDone < data.size()) {
      const ssize_t n = read(fd, data.data() + nDone, data.size() - nDone);
      if (n < 0 && errno == EINTR) continue;
      // End of file before the expected size means the file shrank meanwhile; the count below then
      // reports failure.
      if (n <= 0) break;
      nDone += static_cast<size_t>(n);
    }
    bOk = nDone == data.size();
  }
  close(fd);
  return bOk;
}

// Creates an empty bitmap object and moves the pixels into it, so a large picture is not copied.
// The surface is left alone when no object could be made.
HBITMAP BitmapFromSurface(Surface&& surface, bool bDibSection) {
  BitmapObject* p = NewBitmap(0, 0, 0);
  if (p == nullptr) return nullptr;
  p->m_surface = std::move(surface);
  p->m_bDibSection = bDibSection;
  return HandleOf<HBITMAP>(p);
}

// Nearest neighbour, sampled at pixel centres. From 4 columns to 2, x = 0 reads column 1 * 4 / 4 =
// 1 and x = 1 reads 3 * 4 / 4 = 3. As 2 * x + 1 stays below 2 * nWidth, the source index stays
// inside the picture.
Surface Scaled(const Surface& src, int nWidth, int nHeight) {
  Surface out(nWidth, nHeight, 0);
  for (int y = 0; y < out.m_nHeight; ++y) {
    const int sy = static_cast<int>((static_cast<std::int64_t>(2 * y + 1) * src.m_nHeight) / (2 * nHeight));
    for (int x = 0; x < out.m_nWidth; ++x) {
      const int sx = static_cast<int>((static_cast<std::int64_t>(2 * x + 1) * src.m_nWidth) / (2 * nWidth));
      out.Set(x, y, src.At(sx, sy));
    }
  }
  return out;
}

}  // namespace

void* LoadImageA(HINSTANCE /*hInstance*/, LPCSTR pszName, UINT uType, int cxDesired, int cyDesired, UINT fuLoad) {
  // A resource number travels as a small integer in the pointer, so it must be turned away before
  // the name is read as a string.
  if (uType != IMAGE_BITMAP || (fuLoad & LR_LOADFROMFILE) == 0 || pszName == nullptr || IS_INTRESOURCE(pszName)) {
    return nullptr;
  }
  const std::string strPath = TranslatePath(pszName);
  std::vector<std::uint8_t> data;
  if (strPath.empty() || !ReadWholeFile(strPath, data)) return nullptr;
  Surface surface;
  if (!DecodeBmp(data.data(), data.size(), surface)) return nullptr;
  if (cxDesired < 0 || cyDesired < 0 || cxDesired > kMaxSurfaceSide || cyDesired > kMaxSurfaceSide ||
      static_cast<std::int64_t>(cxDesired) * cyDesired > kMaxBitmapPixels) {
    return nullptr;
  }
  // A desired side of 0 keeps the file's own size for that side alone: 0 x 32 on a 16 x 16 picture
  // gives 16 x 32, without keeping the proportions.
  if ((cxDesired != 0 && cxDesired != surface.m_nWidth) || (cyDesired != 0 && cyDesired != surface.m_nHeight)) {
    surface = Scaled(surface, cxDesired != 0 ? cxDesired : surface.m_nWidth,
                     cyDesired != 0 ? cyDesired : surface.m_nHeight);
  }
  return BitmapFromSurface(std::move(surface), (fuLoad & LR_CREATEDIBSECTION) != 0);
}

// Takes the same decoding path as LoadImageA but keeps the picture's own size and never marks it
// as a DIB section.
HBITMAP CreateBitmapFromBmpBytes(const void* pData, size_t nSize) {
  Surface surface;
  if (!DecodeBmp(pData, nSize, surface)) return nullptr;
  return BitmapFromSurface(std::move(surface), false);
}
