// GBK (code page 936, the programs' text) and UTF-8 (what file names, X11
// and terminals carry). One table, built once per process from iconv and
// shared by all threads, serves both directions.
//
// GBK is read character by character: a lead byte 0x81-0xFE followed by a
// trail byte 0x40-0xFE other than 0x7F is one double-byte character (even
// where GBK assigns nothing), 0x80 is the euro sign, every other byte stands
// alone. Not GBK: an unassigned pair, a lead byte without a trail byte, 0xFF.
// UTF-8 is read strictly: no overlong forms, no surrogates, nothing above
// U+10FFFF; each byte of a malformed sequence counts on its own.
//
// What does not convert:
//   text (kReplace)    GBK -> UTF-8: U+FFFD for each pair or byte that is not
//                      GBK. UTF-8 -> GBK: '?' for each character GBK lacks
//                      and for each malformed byte.
//   names (kKeepBytes) file names must come back byte for byte: bytes that do
//                      not convert pass unchanged both ways; a character GBK
//                      lacks still becomes '?'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr bool IsGbkLeadByte(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }
constexpr bool IsGbkTrailByte(std::uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

struct GbkChar {
  std::uint32_t m_nCodePoint;  // 0 when the bytes are not a GBK character
  std::uint8_t m_nBytes;       // 1 or 2
};

// The characters of GBK text, as the framing above reads them.
void DecodeGbk(const char* pText, int nCount, std::vector<GbkChar>& out);

// The GBK code of a code point: below 0x100 a single byte, else lead byte
// << 8 | trail byte; 0 when GBK lacks the character (or for U+0000).
unsigned GbkCodeOf(std::uint32_t nCodePoint);

// The length (1 to 4) of the well-formed UTF-8 sequence at text[i] and its
// code point; 0 when the sequence is malformed or cut off.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t* pCodePoint);
bool IsUtf8(std::string_view text);

enum class GbkMisfits { kReplace, kKeepBytes };

std::string GbkToUtf8(std::string_view gbk, GbkMisfits misfits = GbkMisfits::kReplace);
// False, with the offset of the first byte that is not GBK, when not all of
// the text is GBK; *pUtf8 is then unchanged.
bool GbkToUtf8Exact(std::string_view gbk, std::string* pUtf8, std::size_t* pBadOffset);
// Each character GBK lacks is also appended, as UTF-8, to *pMissing when given.
std::string Utf8ToGbk(std::string_view utf8, std::vector<std::string>* pMissing = nullptr,
                      GbkMisfits misfits = GbkMisfits::kReplace);
