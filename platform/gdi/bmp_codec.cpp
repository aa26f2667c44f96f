/*
 * Converts between BMP bytes and 32-bit surfaces. For reading, DecodeBmp tells a file from a
 * packed DIB and hands it to DecodeDib, which has ReadHeader validate the header and set up the
 * channel masks, then loads the palette, checks the pixel bytes against the end of the data and
 * only then sizes the surface. EncodeBmp goes the other way: for palette depths it first scans the
 * whole picture to collect its colours, then writes headers, palette and padded rows. Both
 * directions assemble values byte by byte, so neither depends on alignment or on the machine's
 * byte order.
 */
#include "platform/gdi/bmp_codec.h"

#include <algorithm>
#include <map>

namespace {

constexpr size_t kFileHeaderSize = 14;

// Little-endian: the bytes 0x28 0x01 give 0x0128. The caller must have checked that the bytes are
// there.
std::uint32_t Read16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) | (p[1] << 8); }
std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Write16(std::vector<std::uint8_t>& v, std::uint32_t n) {
  v.push_back(static_cast<std::uint8_t>(n));
  v.push_back(static_cast<std::uint8_t>(n >> 8));
}
void Write32(std::vector<std::uint8_t>& v, std::uint32_t n) {
  Write16(v, n & 0xFFFF);
  Write16(v, n >> 16);
}

// One colour channel described by a bit mask.
struct Channel {
  std::uint32_t m_nMask = 0;
  int m_nShift = 0;
  std::uint32_t m_nMax = 0;

  // Splits a mask into a shift and a largest value: 0x03E0 gives shift 5 and maximum 31. A zero
  // mask is refused first, as the search for its lowest set bit would find none. 0x0500 gives 5,
  // and 5 & 6 is not 0, so a mask with a gap fails.
  bool Init(std::uint32_t nMask) {
    m_nMask = nMask;
    if (nMask == 0) return false;
    m_nShift = 0;
    while (((nMask >> m_nShift) & 1) == 0) ++m_nShift;
    m_nMax = nMask >> m_nShift;
    // The mask's bits must be contiguous.
    return (m_nMax & (m_nMax + 1)) == 0;
  }
  std::uint32_t Get(std::uint32_t v) const {
    const std::uint32_t c = (v & m_nMask) >> m_nShift;
    // Scales the channel to 0..255 with rounding: 16 out of 31 becomes (4080 + 15) / 31 = 132. The
    // product needs 64 bits because a mask may be up to 32 bits wide. m_nMax is the divisor, so
    // Init must have succeeded.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(c) * 255 + m_nMax / 2) / m_nMax);
  }
};

struct Header {
  // Held in 64 bits so that negating the height and multiplying the two sides cannot overflow.
  std::int64_t m_nWidth = 0;
  std::int64_t m_nHeight = 0;  // positive; m_bTopDown tells the order
  bool m_bTopDown = false;
  std::uint32_t m_nBitCount = 0;
  std::uint32_t m_nCompression = 0;
  std::uint32_t m_nColorsUsed = 0;
  size_t m_nHeaderSize = 0;
  size_t m_nPaletteEntrySize = 4;
  // Set up for 16 and 32 bits per pixel only; the other depths do not use the channels.
  Channel m_red;
  Channel m_green;
  Channel m_blue;
};

// Reads the information header at p (nAvail bytes there); on success also
// tells how many bytes follow it before the palette (bit masks).
bool ReadHeader(const std::uint8_t* p, size_t nAvail, Header& h, size_t& nMaskBytes) {
  if (nAvail < 4) return false;
  h.m_nHeaderSize = Read32(p);
  nMaskBytes = 0;
  // The 12-byte header has unsigned 16-bit sides, so it cannot express top-down rows, and its
  // palette entries are three bytes without a filler.
  if (h.m_nHeaderSize == 12) {
    if (nAvail < 12) return false;
    h.m_nWidth = Read16(p + 4);
    h.m_nHeight = Read16(p + 6);
    if (Read16(p + 8) != 1) return false;
    h.m_nBitCount = Read16(p + 10);
    h.m_nPaletteEntrySize = 3;
  } else if (h.m_nHeaderSize == 40 || h.m_nHeaderSize == 52 || h.m_nHeaderSize == 56 ||
             h.m_nHeaderSize == 108 || h.m_nHeaderSize == 124) {
    if (nAvail < h.m_nHeaderSize) return false;
    h.m_nWidth = static_cast<std::int32_t>(Read32(p + 4));
    const auto nHeight = static_cast<std::int32_t>(Read32(p + 8));
    if (nHeight == INT32_MIN) return false;
    h.m_bTopDown = nHeight < 0;
    h.m_nHeight = nHeight < 0 ? -static_cast<std::int64_t>(nHeight) : nHeight;
    if (Read16(p + 12) != 1) return false;
    h.m_nBitCount = Read16(p + 14);
    h.m_nCompression = Read32(p + 16);
    h.m_nColorsUsed = Read32(p + 32);
  } else {
    return false;
  }
  // Each side is limited before the product is formed; the pixel limit then refuses pictures whose
  // sides are acceptable on their own but too large together.
  if (h.m_nWidth <= 0 || h.m_nHeight <= 0) return false;
  if (h.m_nWidth > kMaxSurfaceSide || h.m_nHeight > kMaxSurfaceSide) return false;
  if (h.m_nWidth * h.m_nHeight > kMaxBmpPixels) return false;
  switch (h.m_nBitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
      // Run-length compressed pictures end here, since these depths are taken uncompressed only.
      if (h.m_nCompression != 0) return false;
      return true;
    case 16:
    case 32:
      break;
    default:
      return false;
  }
  // Without masks in the file the layout is fixed: five bits per channel at 16 bits, eight per
  // channel at 32.
  if (h.m_nCompression == 0) {
    if (h.m_nBitCount == 16) {
      return h.m_red.Init(0x7C00) && h.m_green.Init(0x03E0) && h.m_blue.Init(0x001F);
    }
    return h.m_red.Init(0x00FF0000) && h.m_green.Init(0x0000FF00) && h.m_blue.Init(0x000000FF);
  }
  if (h.m_nCompression != 3) return false;
  // BI_BITFIELDS: the masks are part of the larger headers, or follow the
  // 40-byte one.
  const std::uint8_t* pMasks = p + 40;
  // For the 40-byte header the masks lie outside it, so their presence needs its own check and
  // nMaskBytes moves the palette past them. Larger headers hold them at the same offset and were
  // checked as a whole above.
  if (h.m_nHeaderSize == 40) {
    if (nAvail < 52) return false;
    nMaskBytes = 12;
  } else if (h.m_nHeaderSize < 52) {
    return false;
  }
  // Mask bits beyond a 16-bit pixel are dropped; a mask made up of nothing else becomes 0 and
  // fails in Init.
  const std::uint32_t nBits = h.m_nBitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  const std::uint32_t r = Read32(pMasks) & nBits;
  const std::uint32_t g = Read32(pMasks + 4) & nBits;
  const std::uint32_t b = Read32(pMasks + 8) & nBits;
  return h.m_red.Init(r) && h.m_green.Init(g) && h.m_blue.Init(b);
}

// Decodes a packed DIB at pInfo; pPixels (or null: right after the palette)
// gives where the rows start. pEnd bounds everything.
bool DecodeDib(const std::uint8_t* pInfo, const std::uint8_t* pEnd, const std::uint8_t* pPixels, Surface& out) {
  Header h;
  size_t nMaskBytes = 0;
  if (!ReadHeader(pInfo, static_cast<size_t>(pEnd - pInfo), h, nMaskBytes)) return false;
  // Starts out black, so a pixel index beyond the entries actually loaded reads a defined colour.
  std::uint32_t aPalette[256] = {};
  const std::uint8_t* pPalette = pInfo + h.m_nHeaderSize + nMaskBytes;
  size_t nPaletteBytes = 0;
  if (h.m_nBitCount <= 8) {
    const std::uint32_t nMax = 1u << h.m_nBitCount;
    // A count of 0 means the full palette. Larger counts are cut to what the depth can index,
    // which also keeps the loop below within aPalette.
    std::uint32_t nEntries = h.m_nColorsUsed == 0 ? nMax : std::min(h.m_nColorsUsed, nMax);
    nPaletteBytes = static_cast<size_t>(nEntries) * h.m_nPaletteEntrySize;
    if (static_cast<size_t>(pEnd - pPalette) < nPaletteBytes) {
      // Files that claim more colours than they hold keep what is there,
      // as long as the rows start after it.
      if (pPixels == nullptr) return false;
      // Only whole entries are kept: 10 remaining bytes with 4-byte entries give 2.
      nEntries = static_cast<std::uint32_t>(std::max<std::ptrdiff_t>(pEnd - pPalette, 0) /
                                            static_cast<std::ptrdiff_t>(h.m_nPaletteEntrySize));
      nPaletteBytes = static_cast<size_t>(nEntries) * h.m_nPaletteEntrySize;
    }
    for (std::uint32_t i = 0; i < nEntries; ++i) {
      const std::uint8_t* q = pPalette + static_cast<size_t>(i) * h.m_nPaletteEntrySize;
      aPalette[i] = (static_cast<std::uint32_t>(q[2]) << 16) | (static_cast<std::uint32_t>(q[1]) << 8) | q[0];
    }
  } else if (h.m_nColorsUsed != 0 && h.m_nColorsUsed <= 256) {
    // A palette hint of true-colour pictures; skipped.
    nPaletteBytes = static_cast<size_t>(h.m_nColorsUsed) * h.m_nPaletteEntrySize;
  }
  if (pPixels == nullptr) pPixels = pPalette + nPaletteBytes;
  // Catches both a file offset outside the data and a palette whose claimed size runs past the
  // end.
  if (pPixels < pInfo || pPixels > pEnd) return false;
  // Rows are padded to 32 bits: 9 pixels of 4 bits are 36 bits and take 8 bytes. The total is
  // compared with the bytes present before the surface is sized.
  const std::uint64_t nRowBytes = ((static_cast<std::uint64_t>(h.m_nWidth) * h.m_nBitCount + 31) / 32) * 4;
  const std::uint64_t nNeeded = nRowBytes * static_cast<std::uint64_t>(h.m_nHeight);
  if (static_cast<std::uint64_t>(pEnd - pPixels) < nNeeded) return false;

  const int w = static_cast<int>(h.m_nWidth);
  const int hgt = static_cast<int>(h.m_nHeight);
  if (!out.Resize(w, hgt, 0)) return false;
  for (int row = 0; row < hgt; ++row) {
    const std::uint8_t* pRow = pPixels + nRowBytes * static_cast<std::uint64_t>(row);
    // Stored row 0 of a bottom-up picture is the lowest line, so it goes to row hgt - 1.
    std::uint32_t* pOut = out.Row(h.m_bTopDown ? row : hgt - 1 - row);
    switch (h.m_nBitCount) {
      case 1:
      case 4:
      case 8: {
        const std::uint32_t nBits = h.m_nBitCount;
        const std::uint32_t nMask = (1u << nBits) - 1;
        for (int x = 0; x < w; ++x) {
          const std::uint64_t nBit = static_cast<std::uint64_t>(x) * nBits;
          const std::uint32_t nByte = pRow[nBit / 8];
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8 and is
          // shifted down by 4, while x = 3 starts at bit 12 and needs no shift; both come from
          // byte 1.
          const std::uint32_t nIndex = (nByte >> (8 - nBits - (nBit % 8))) & nMask;
          pOut[x] = aPalette[nIndex];
        }
        break;
      }
      case 16:
        for (int x = 0; x < w; ++x) {
          const std::uint32_t v = Read16(pRow + 2 * x);
          pOut[x] = (h.m_red.Get(v) << 16) | (h.m_green.Get(v) << 8) | h.m_blue.Get(v);
        }
        break;
      case 24:
        for (int x = 0; x < w; ++x) {
          const std::uint8_t* q = pRow + 3 * static_cast<size_t>(x);
          pOut[x] = (static_cast<std::uint32_t>(q[2]) << 16) | (static_cast<std::uint32_t>(q[1]) << 8) | q[0];
        }
        break;
      case 32:
        for (int x = 0; x < w; ++x) {
          const std::uint32_t v = Read32(pRow + 4 * static_cast<size_t>(x));
          pOut[x] = (h.m_red.Get(v) << 16) | (h.m_green.Get(v) << 8) | h.m_blue.Get(v);
        }
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

bool DecodeBmp(const void* pData, size_t nSize, Surface& out) {
  if (pData == nullptr) return false;
  const auto* p = static_cast<const std::uint8_t*>(pData);
  const std::uint8_t* pEnd = p + nSize;
  // Decoding goes into a local surface, so out keeps its content when anything fails.
  Surface result;
  bool bOk = false;
  // A packed DIB starts with its header size, and no size ReadHeader accepts begins with these two
  // bytes, so the two forms cannot be confused.
  if (nSize >= kFileHeaderSize && p[0] == 'B' && p[1] == 'M') {
    const std::uint32_t nOffset = Read32(p + 10);
    // The pixels cannot start before the file header and the smallest information header have
    // ended.
    if (nOffset < kFileHeaderSize + 12 || nOffset > nSize) return false;
    bOk = DecodeDib(p + kFileHeaderSize, pEnd, p + nOffset, result);
  } else {
    bOk = DecodeDib(p, pEnd, nullptr, result);
  }
  if (!bOk) return false;
  out = std::move(result);
  return true;
}

std::vector<std::uint8_t> EncodeBmp(const Surface& surface, int nBitCount, bool bTopDown) {
  std::vector<std::uint8_t> v;
  if (surface.IsEmpty()) return v;
  if (nBitCount != 1 && nBitCount != 4 && nBitCount != 8 && nBitCount != 24 && nBitCount != 32) return v;
  const int w = surface.m_nWidth;
  const int h = surface.m_nHeight;
  std::vector<std::uint32_t> aPalette;
  std::map<std::uint32_t, std::uint32_t> indexOf;
  if (nBitCount <= 8) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The top byte is masked off here and again when the rows are written, so pixels that
        // differ only there share one palette entry. Indices follow the order in which colours
        // first appear.
        const std::uint32_t c = surface.At(x, y) & 0x00FFFFFF;
        if (indexOf.count(c) != 0) continue;
        if (aPalette.size() >= (1u << nBitCount)) return {};
        indexOf[c] = static_cast<std::uint32_t>(aPalette.size());
        aPalette.push_back(c);
      }
    }
  }
  const size_t nRowBytes = ((static_cast<size_t>(w) * static_cast<size_t>(nBitCount) + 31) / 32) * 4;
  const size_t nPaletteBytes = aPalette.size() * 4;
  const size_t nOffset = kFileHeaderSize + 40 + nPaletteBytes;
  const size_t nFileSize = nOffset + nRowBytes * static_cast<size_t>(h);
  v.reserve(nFileSize);
  v.push_back('B');
  v.push_back('M');
  Write32(v, static_cast<std::uint32_t>(nFileSize));
  Write32(v, 0);
  Write32(v, static_cast<std::uint32_t>(nOffset));
  Write32(v, 40);
  Write32(v, static_cast<std::uint32_t>(w));
  // A negative height marks top-down rows, matching what ReadHeader expects.
  Write32(v, static_cast<std::uint32_t>(bTopDown ? -h : h));
  Write16(v, 1);
  Write16(v, static_cast<std::uint32_t>(nBitCount));
  Write32(v, 0);  // BI_RGB
  Write32(v, static_cast<std::uint32_t>(nRowBytes * static_cast<size_t>(h)));
  Write32(v, 2835);  // 72 dpi
  Write32(v, 2835);
  Write32(v, static_cast<std::uint32_t>(aPalette.size()));
  Write32(v, 0);
  // Written low byte first, 0x00RRGGBB comes out as blue, green, red and a zero filler.
  for (std::uint32_t c : aPalette) Write32(v, c);
  for (int row = 0; row < h; ++row) {
    const std::uint32_t* pIn = surface.Row(bTopDown ? row : h - 1 - row);
    const size_t nStart = v.size();
    // The zero fill supplies the row padding and the unused fourth byte of 32-bit pixels, and
    // gives the palette depths cleared bytes to OR into. pOut is taken afterwards because resizing
    // may move the buffer.
    v.resize(nStart + nRowBytes, 0);
    std::uint8_t* pOut = v.data() + nStart;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = pIn[x] & 0x00FFFFFF;
      switch (nBitCount) {
        case 24:
          pOut[3 * x] = static_cast<std::uint8_t>(c);
          pOut[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
          pOut[3 * x + 2] = static_cast<std::uint8_t>(c >> 16);
          break;
        case 32:
          pOut[4 * x] = static_cast<std::uint8_t>(c);
          pOut[4 * x + 1] = static_cast<std::uint8_t>(c >> 8);
          pOut[4 * x + 2] = static_cast<std::uint8_t>(c >> 16);
          break;
        default: {
          const size_t nBit = static_cast<size_t>(x) * static_cast<size_t>(nBitCount);
          // The inverse of the shift in DecodeDib: at 1 bit, index 1 at x = 3 sets 0x10. The
          // lookup finds its entry because the first pass visited every pixel.
          pOut[nBit / 8] |= static_cast<std::uint8_t>(indexOf[c] << (8 - nBitCount - (nBit % 8)));
          break;
        }
      }
    }
  }
  return v;
}
