// CxImage: the picture class Lunadesk decodes its picture files with. It
// offers the facilities the calendar's picture code relies on: decoding a
// file (or a memory block) of a given format, choosing the frame of a
// multi-frame file, cropping, and drawing scaled with alpha blending onto a
// device context.
//
// Decoding goes through GraphicsMagick; the decoded frame is kept as
// straight (not premultiplied) 0xAARRGGBB pixels, top row first. Cropping and
// drawing are plain code on those pixels and the platform's 32-bit surfaces.
//
// Nothing throws out of this class: every failure leaves an invalid picture
// (IsValid() false) and a false or 0 result.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/win_types.h"

// Format codes, numbered as the file-extension table of the picture cache
// expects them.
enum {
  CXIMAGE_FORMAT_UNKNOWN = 0,
  CXIMAGE_FORMAT_BMP = 1,
  CXIMAGE_FORMAT_GIF = 2,
  CXIMAGE_FORMAT_JPG = 3,
  CXIMAGE_FORMAT_PNG = 4,
  CXIMAGE_FORMAT_ICO = 5,
  CXIMAGE_FORMAT_TIF = 6,
  CXIMAGE_FORMAT_TGA = 7,
  CXIMAGE_FORMAT_PCX = 8,
  CXIMAGE_FORMAT_WBMP = 9,
  CXIMAGE_FORMAT_WMF = 10,
  CXIMAGE_FORMAT_JP2 = 11,
  CXIMAGE_FORMAT_JPC = 12,
  CXIMAGE_FORMAT_PGX = 13,
  CXIMAGE_FORMAT_PNM = 14,
  CXIMAGE_FORMAT_RAS = 15,
};

class CxImage {
 public:
  // An empty picture.
  explicit CxImage(DWORD imagetype = 0);
  // Decodes frame 0 of the file (a Windows-style path, GBK) in that format;
  // 0 lets the decoder recognise the format.
  CxImage(const char* filename, DWORD imagetype);
  ~CxImage() = default;
  CxImage(const CxImage&) = default;
  CxImage& operator=(const CxImage&) = default;

  // Decodes the frame chosen by SetFrame (0 unless set) of the file; type 0
  // lets the decoder recognise the format. Files that are missing, empty,
  // larger than kMaxFileBytes or not of the format give false and an
  // invalid picture.
  bool Load(const char* filename, DWORD imagetype = 0);
  // The same from bytes in memory.
  bool Decode(const BYTE* buffer, DWORD size, DWORD imagetype);
  // Frees the pixels; the picture becomes invalid. The frame choice stays.
  bool Destroy();

  bool IsValid() const { return !m_aPixels.empty(); }
  DWORD GetWidth() const { return m_nWidth; }
  DWORD GetHeight() const { return m_nHeight; }
  DWORD GetType() const { return m_nType; }
  // Frames in the file the last decode read (1 for a single picture, 0
  // before any successful read of the file).
  long GetNumFrames() const { return m_nNumFrames; }
  // The frame the next Load or Decode keeps.
  void SetFrame(long nFrame) { m_nFrame = nFrame; }
  long GetFrame() const { return m_nFrame; }

  // Cuts the rectangle (left and top inclusive, right and bottom exclusive,
  // rows counted from the top) out of the picture, clamped to it, into iDst,
  // or into this picture when iDst is null. False when nothing is left.
  bool Crop(long left, long top, long right, long bottom, CxImage* iDst = nullptr);

  // Draws the picture scaled to cx x cy (-1: its own size) at (x, y),
  // blending by its alpha over what the DC holds, inside pClipRect when one
  // is given. Returns 1 when drawn, 0 for an invalid picture or DC.
  long Draw(HDC hdc, long x = 0, long y = 0, long cx = -1, long cy = -1, RECT* pClipRect = nullptr,
            bool bSmooth = false) const;

  // A pixel as 0xAARRGGBB (rows from the top); 0 outside the picture.
  std::uint32_t GetPixelArgb(long x, long y) const;
  const std::uint32_t* GetPixels() const { return m_aPixels.data(); }

  // Larger files are not read: no picture of the calendar comes close.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;
  // The largest width or height a decoded picture may have.
  static constexpr DWORD kMaxSide = 16384;

 private:
  std::vector<std::uint32_t> m_aPixels;
  DWORD m_nWidth = 0;
  DWORD m_nHeight = 0;
  DWORD m_nType = 0;
  long m_nFrame = 0;
  long m_nNumFrames = 0;
};
