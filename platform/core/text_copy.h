// Handing text out into a caller's buffer, as every "get text" call of the
// ANSI interface does (WM_GETTEXT, GetWindowTextA, GetClassNameA,
// LoadStringA, GetMenuStringA, CB_GETLBTEXT...).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace core {

// Copies at most nSize - 1 bytes of the text and a terminating NUL into
// the buffer and returns the bytes copied; without a buffer, or with no
// room in it, nothing is written and the result is 0.
//
// The cut counts bytes, not characters: a buffer that ends inside a
// double-byte GBK character receives its lead byte as the last byte before
// the NUL. Every caller has always cut so, and a caller that must not split
// a character measures first (WM_GETTEXTLENGTH and the like) and passes a
// buffer that fits.
inline size_t CopyTextToBuffer(std::string_view text, char* pBuffer, size_t nSize) {
  if (pBuffer == nullptr || nSize == 0) return 0;
  const size_t n = std::min(text.size(), nSize - 1);
  std::memcpy(pBuffer, text.data(), n);
  pBuffer[n] = '\0';
  return n;
}

}  // namespace core
