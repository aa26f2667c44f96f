/*
 * Converts typed text and window titles between encodings, one character at a time, and keeps no
 * state.
 */
#include "platform/drivers/x11/x11_text.h"

namespace x11 {

std::vector<UINT> Utf8ToGbkChars(const std::string& strUtf8) {
  std::vector<UINT> aChars;
  for (size_t i = 0; i < strUtf8.size();) {
    std::uint32_t nCodePoint = 0;
    const size_t n = DecodeUtf8(strUtf8, i, &nCodePoint);
    if (n == 0) {
      // Moving on by a single byte lets decoding pick up again at the next valid character, and
      // keeps the loop from standing still.
      ++i;
      continue;
    }
    const unsigned nCode = GbkCodeOf(nCodePoint);
    if (nCode != 0) aChars.push_back(nCode);
    i += n;
  }
  return aChars;
}

std::string Latin1ToUtf8(const std::string& strLatin1) {
  std::string out;
  for (unsigned char c : strLatin1) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // 0xE9 becomes 0xC3 0xA9: the top two bits go into the first byte, the low six into the
      // second.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string TitleToUtf8(const std::string& strGbk) {
  std::string strUtf8;
  return GbkToUtf8Exact(strGbk, &strUtf8, nullptr) ? strUtf8 : Latin1ToUtf8(strGbk);
}

}  // namespace x11
