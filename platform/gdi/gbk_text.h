// GBK byte strings as characters: where each character starts, how many
// bytes it takes and its Unicode code point. The decoding table is built
// once per process (iconv, GBK to UCS-4) and shared by all threads.
// Internal to the GDI.
#pragma once

#include <cstdint>
#include <vector>

namespace gdi {

struct GbkChar {
  std::uint32_t m_nCodePoint;  // 0 when the bytes are not a GBK character
  std::uint8_t m_nBytes;       // 1 or 2
};

// A lead byte followed by a valid trail byte forms a double-byte character
// (even when the pair is unassigned); every other byte stands alone. The
// last byte of a string never starts a pair.
inline bool IsGbkLeadByte(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }
inline bool IsGbkTrailByte(std::uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

void DecodeGbk(const char* pText, int nCount, std::vector<GbkChar>& out);

}  // namespace gdi
