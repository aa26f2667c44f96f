#include "lunadesk/cximage/cximage.h"

#include <Magick++.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/pixel_blend.h"
#include "platform/system/paths.h"

static_assert(std::endian::native == std::endian::little, "pixels are read as BGRA bytes");

namespace {

namespace ML = MagickLib;

// The most pixels one decoded frame may hold, as for the platform's bitmaps.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
// What the decoder may take for its pixel cache; beyond that a file fails
// rather than spilling to disk or exhausting memory.
constexpr std::int64_t kMaxDecoderBytes = std::int64_t{768} << 20;

void QuietHandler(const ML::ExceptionType, const char*, const char*) {}

// The decoder is set up once per process: no messages of its own, no disk
// cache, one thread, and limits that turn huge or hostile headers into a
// plain failure before anything large is allocated.
void InitDecoder() {
  static std::once_flag s_once;
  std::call_once(s_once, [] {
    // The program keeps its own signal handling: the decoder takes none.
    ML::ExceptionInfo exception;
    ML::GetExceptionInfo(&exception);
    ML::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
    // Loads the format table that signature detection reads.
    ML::GetMagickInfo("*", &exception);
    ML::DestroyExceptionInfo(&exception);
    ML::SetErrorHandler(QuietHandler);
    ML::SetWarningHandler(QuietHandler);
    ML::SetMagickResourceLimit(ML::WidthResource, CxImage::kMaxSide);
    ML::SetMagickResourceLimit(ML::HeightResource, CxImage::kMaxSide);
    ML::SetMagickResourceLimit(ML::PixelsResource, static_cast<std::int64_t>(kMaxPixels));
    ML::SetMagickResourceLimit(ML::MemoryResource, kMaxDecoderBytes);
    ML::SetMagickResourceLimit(ML::MapResource, kMaxDecoderBytes);
    ML::SetMagickResourceLimit(ML::DiskResource, 0);
    ML::SetMagickResourceLimit(ML::ReadResource, kMaxDecoderBytes);
    ML::SetMagickResourceLimit(ML::ThreadsResource, 1);
  });
}

// The decoder's name of a format code; null for codes without one.
const char* FormatName(DWORD nType, const BYTE* pData, size_t nSize) {
  switch (nType) {
    case CXIMAGE_FORMAT_BMP: return "BMP";
    case CXIMAGE_FORMAT_GIF: return "GIF";
    case CXIMAGE_FORMAT_JPG: return "JPEG";
    case CXIMAGE_FORMAT_PNG: return "PNG";
    case CXIMAGE_FORMAT_ICO: return "ICO";
    case CXIMAGE_FORMAT_TIF: return "TIFF";
    case CXIMAGE_FORMAT_TGA: return "TGA";
    case CXIMAGE_FORMAT_PCX: return "PCX";
    case CXIMAGE_FORMAT_WBMP: return "WBMP";
    case CXIMAGE_FORMAT_WMF:
      // One code for both metafile kinds: an enhanced one says " EMF" at 40.
      return (nSize >= 44 && std::memcmp(pData + 40, " EMF", 4) == 0) ? "EMF" : "WMF";
    case CXIMAGE_FORMAT_JP2: return "JP2";
    case CXIMAGE_FORMAT_JPC: return "JPC";
    case CXIMAGE_FORMAT_PGX: return "PGX";
    case CXIMAGE_FORMAT_PNM: return "PNM";
    case CXIMAGE_FORMAT_RAS: return "SUN";
    default: return nullptr;
  }
}

// Code 0 recognises the format by its signature, but only among the
// formats of the table: the decoder knows many more (some of them run
// outside programs), which a picture file of the calendar never needs.
const char* DetectFormat(const BYTE* pData, size_t nSize) {
  static const char* const s_aAllowed[] = {"BMP", "GIF", "JPEG", "PNG", "ICO", "TIFF", "TGA", "PCX",
                                           "WBMP", "WMF", "JP2", "JPC", "PGX", "PNM", "SUN"};
  const char* pszMagick = ML::GetImageMagick(pData, nSize);
  if (pszMagick == nullptr) return nullptr;
  // The signature table names variants too ("PNG00", "GIF87").
  for (const char* psz : s_aAllowed) {
    if (std::strncmp(psz, pszMagick, std::strlen(psz)) == 0) return psz;
  }
  return nullptr;
}

bool RgbCompatible(ML::ColorspaceType cs) {
  using namespace MagickLib;  // the test macro names the colour spaces bare
  return IsRGBCompatibleColorspace(cs);
}

// The metafile decoder prints its own complaints about foreign bytes, so
// only bytes that start like a metafile (placeable, or a plain header of
// type 1 or 2 and 9 words) reach it.
bool LooksLikeWmf(const BYTE* pData, size_t nSize) {
  if (nSize < 18) return false;
  if (pData[0] == 0xD7 && pData[1] == 0xCD && pData[2] == 0xC6 && pData[3] == 0x9A) return true;
  return (pData[0] == 1 || pData[0] == 2) && pData[1] == 0 && pData[2] == 9 && pData[3] == 0;
}

struct ImageInfoDeleter {
  void operator()(ML::ImageInfo* p) const { ML::DestroyImageInfo(p); }
};

struct ImageListDeleter {
  void operator()(ML::Image* p) const { ML::DestroyImageList(p); }
};

// Reads the file's bytes; false for a missing, empty or oversized file.
bool ReadFileBytes(const char* pszPath, std::vector<BYTE>& aBytes) {
  const std::string strUnix = TranslatePath(pszPath);
  if (strUnix.empty()) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(strUnix, ec)) return false;
  const std::uintmax_t nSize = std::filesystem::file_size(strUnix, ec);
  if (ec || nSize == 0 || nSize > CxImage::kMaxFileBytes) return false;
  std::ifstream in(strUnix, std::ios::binary);
  if (!in) return false;
  aBytes.resize(static_cast<size_t>(nSize));
  in.read(reinterpret_cast<char*>(aBytes.data()), static_cast<std::streamsize>(nSize));
  return static_cast<std::uintmax_t>(in.gcount()) == nSize;
}

}  // namespace

CxImage::CxImage(DWORD imagetype) : m_nType(imagetype) {}

CxImage::CxImage(const char* filename, DWORD imagetype) : m_nType(imagetype) { Load(filename, imagetype); }

bool CxImage::Destroy() {
  std::vector<std::uint32_t>().swap(m_aPixels);
  m_nWidth = 0;
  m_nHeight = 0;
  return true;
}

bool CxImage::Load(const char* filename, DWORD imagetype) {
  Destroy();
  m_nType = imagetype;
  m_nNumFrames = 0;
  if (filename == nullptr || filename[0] == '\0') return false;
  std::vector<BYTE> aBytes;
  if (!ReadFileBytes(filename, aBytes)) return false;
  return Decode(aBytes.data(), static_cast<DWORD>(aBytes.size()), imagetype);
}

bool CxImage::Decode(const BYTE* buffer, DWORD size, DWORD imagetype) {
  Destroy();
  m_nType = imagetype;
  m_nNumFrames = 0;
  if (buffer == nullptr || size == 0 || m_nFrame < 0) return false;
  try {
    InitDecoder();
    const char* pszFormat =
        imagetype == CXIMAGE_FORMAT_UNKNOWN ? DetectFormat(buffer, size) : FormatName(imagetype, buffer, size);
    if (pszFormat == nullptr) return false;
    if (std::strcmp(pszFormat, "WMF") == 0 && !LooksLikeWmf(buffer, size)) return false;
    ML::ExceptionInfo exception;
    ML::GetExceptionInfo(&exception);
    const ML::MagickInfo* pCoder = ML::GetMagickInfo(pszFormat, &exception);
    const bool bHasDecoder = pCoder != nullptr && pCoder->decoder != nullptr;
    ML::DestroyExceptionInfo(&exception);
    if (!bHasDecoder) return false;

    // "PNG:" before the (empty) file name makes the decoder take the bytes
    // as PNG whatever they look like; the format is not guessed again.
    std::unique_ptr<ML::ImageInfo, ImageInfoDeleter> pInfo(ML::CloneImageInfo(nullptr));
    if (pInfo == nullptr) return false;
    std::snprintf(pInfo->filename, sizeof(pInfo->filename), "%s:", pszFormat);
    std::snprintf(pInfo->magick, sizeof(pInfo->magick), "%s", pszFormat);
    pInfo->affirm = 1;
    ML::GetExceptionInfo(&exception);
    std::unique_ptr<ML::Image, ImageListDeleter> pList(ML::BlobToImage(pInfo.get(), buffer, size, &exception));
    const bool bFailed = exception.severity >= ML::ErrorException;
    ML::DestroyExceptionInfo(&exception);
    if (pList == nullptr || bFailed) return false;

    long nFrames = 0;
    ML::Image* pFrame = nullptr;
    for (ML::Image* p = pList.get(); p != nullptr; p = p->next) {
      if (nFrames == m_nFrame) pFrame = p;
      ++nFrames;
    }
    m_nNumFrames = nFrames;
    if (pFrame == nullptr) return false;
    const unsigned long nWidth = pFrame->columns;
    const unsigned long nHeight = pFrame->rows;
    if (nWidth == 0 || nHeight == 0 || nWidth > kMaxSide || nHeight > kMaxSide ||
        static_cast<std::uint64_t>(nWidth) * nHeight > kMaxPixels) {
      return false;
    }
    if (!RgbCompatible(pFrame->colorspace) &&
        ML::TransformColorspace(pFrame, ML::RGBColorspace) == MagickFail) {
      return false;
    }
    std::vector<std::uint32_t> aPixels(static_cast<size_t>(nWidth) * nHeight);
    ML::GetExceptionInfo(&exception);
    const unsigned int nOk =
        ML::DispatchImage(pFrame, 0, 0, nWidth, nHeight, "BGRA", ML::CharPixel, aPixels.data(), &exception);
    ML::DestroyExceptionInfo(&exception);
    if (nOk == MagickFail) return false;
    m_aPixels = std::move(aPixels);
    m_nWidth = static_cast<DWORD>(nWidth);
    m_nHeight = static_cast<DWORD>(nHeight);
    return true;
  } catch (...) {
    Destroy();
    return false;
  }
}

bool CxImage::Crop(long left, long top, long right, long bottom, CxImage* iDst) {
  if (!IsValid()) return false;
  const long nWidth = static_cast<long>(m_nWidth);
  const long nHeight = static_cast<long>(m_nHeight);
  left = left < 0 ? 0 : left;
  top = top < 0 ? 0 : top;
  right = right > nWidth ? nWidth : right;
  bottom = bottom > nHeight ? nHeight : bottom;
  if (left >= right || top >= bottom) return false;
  const size_t nCropWidth = static_cast<size_t>(right - left);
  std::vector<std::uint32_t> aPixels(nCropWidth * static_cast<size_t>(bottom - top));
  for (long y = top; y < bottom; ++y) {
    std::memcpy(aPixels.data() + static_cast<size_t>(y - top) * nCropWidth,
                m_aPixels.data() + static_cast<size_t>(y) * m_nWidth + static_cast<size_t>(left),
                nCropWidth * sizeof(std::uint32_t));
  }
  CxImage* pDst = iDst != nullptr ? iDst : this;
  pDst->m_aPixels = std::move(aPixels);
  pDst->m_nWidth = static_cast<DWORD>(right - left);
  pDst->m_nHeight = static_cast<DWORD>(bottom - top);
  if (pDst != this) {
    pDst->m_nType = m_nType;
    pDst->m_nNumFrames = 1;
  }
  return true;
}

long CxImage::Draw(HDC hdc, long x, long y, long cx, long cy, RECT* pClipRect, bool) const {
  if (!IsValid() || hdc == nullptr) return 0;
  if (cx < 0) cx = static_cast<long>(m_nWidth);
  if (cy < 0) cy = static_cast<long>(m_nHeight);
  if (cx == 0 || cy == 0) return 1;
  int nSaved = 0;
  if (pClipRect != nullptr) {
    nSaved = SaveDC(hdc);
    IntersectClipRect(hdc, pClipRect->left, pClipRect->top, pClipRect->right, pClipRect->bottom);
  }
  const BOOL bOk = BlendPixels(hdc, static_cast<int>(x), static_cast<int>(y), static_cast<int>(cx),
                               static_cast<int>(cy), m_aPixels.data(), static_cast<int>(m_nWidth),
                               static_cast<int>(m_nHeight), static_cast<int>(m_nWidth));
  if (nSaved != 0) RestoreDC(hdc, nSaved);
  return bOk ? 1 : 0;
}

std::uint32_t CxImage::GetPixelArgb(long x, long y) const {
  if (!IsValid() || x < 0 || y < 0 || x >= static_cast<long>(m_nWidth) || y >= static_cast<long>(m_nHeight)) {
    return 0;
  }
  return m_aPixels[static_cast<size_t>(y) * m_nWidth + static_cast<size_t>(x)];
}
