#include "platform/drivers/x11/x11_text.h"

#include <iconv.h>

namespace x11 {
namespace {

// One conversion; false when the input is not valid in the source code.
bool Convert(const char* pszTo, const char* pszFrom, const std::string& strIn, std::string* pOut) {
  pOut->clear();
  if (strIn.empty()) return true;
  iconv_t cd = iconv_open(pszTo, pszFrom);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string out(strIn.size() * 4 + 8, '\0');
  char* pIn = const_cast<char*>(strIn.data());
  size_t nIn = strIn.size();
  char* pDst = out.data();
  size_t nOut = out.size();
  const size_t r = iconv(cd, &pIn, &nIn, &pDst, &nOut);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return false;
  out.resize(out.size() - nOut);
  *pOut = std::move(out);
  return true;
}

// The byte length of the UTF-8 sequence that starts with c (1 for a stray
// byte, which then converts to nothing).
size_t Utf8Length(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

std::string GbkToUtf8(const std::string& strGbk) {
  std::string out;
  return Convert("UTF-8", "GBK", strGbk, &out) ? out : std::string();
}

std::string Utf8ToGbk(const std::string& strUtf8) {
  std::string out;
  return Convert("GBK", "UTF-8", strUtf8, &out) ? out : std::string();
}

std::vector<UINT> Utf8ToGbkChars(const std::string& strUtf8) {
  std::vector<UINT> aChars;
  for (size_t i = 0; i < strUtf8.size();) {
    const size_t n = Utf8Length(static_cast<unsigned char>(strUtf8[i]));
    std::string strGbk;
    if (i + n <= strUtf8.size() && Convert("GBK", "UTF-8", strUtf8.substr(i, n), &strGbk)) {
      if (strGbk.size() == 1) {
        aChars.push_back(static_cast<unsigned char>(strGbk[0]));
      } else if (strGbk.size() == 2) {
        aChars.push_back(static_cast<UINT>(static_cast<unsigned char>(strGbk[0])) << 8 |
                         static_cast<unsigned char>(strGbk[1]));
      }
    }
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
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace x11
