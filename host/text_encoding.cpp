#include "host/text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace host {

namespace {

// One iconv conversion descriptor for the length of a call.
class Converter {
 public:
  Converter(const char* pszTo, const char* pszFrom) : m_cd(iconv_open(pszTo, pszFrom)) {}
  ~Converter() {
    if (Ok()) iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  // Converts as much as it can. Returns false at an input that does not
  // convert (errno EILSEQ or EINVAL), leaving *pIn at it.
  bool Run(const char** pIn, size_t* pInLeft, std::string& out) {
    char buffer[4096];
    while (*pInLeft > 0) {
      char* pOut = buffer;
      size_t nOutLeft = sizeof buffer;
      const size_t r = iconv(m_cd, const_cast<char**>(pIn), pInLeft, &pOut, &nOutLeft);
      out.append(buffer, static_cast<size_t>(pOut - buffer));
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t m_cd;
};

// The length of the UTF-8 sequence at p (1 to 4), or 0 when it is malformed.
size_t Utf8SequenceLength(const unsigned char* p, size_t nLeft) {
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned int nMin = 0;
  unsigned int cp = 0;
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    nMin = 0x80;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    nMin = 0x800;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    nMin = 0x10000;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (nLeft < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (cp < nMin || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

const char* EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return "UTF-8";
    case TextEncoding::kUtf8WithBom:
      return "UTF-8 with byte-order mark";
    case TextEncoding::kGbk:
      return "GBK";
  }
  return "?";
}

bool IsUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t nLeft = bytes.size();
  while (nLeft > 0) {
    const size_t n = Utf8SequenceLength(p, nLeft);
    if (n == 0) return false;
    p += n;
    nLeft -= n;
  }
  return true;
}

bool DecodeUserText(std::string_view bytes, std::string& utf8, TextEncoding& encoding, size_t* pBadOffset) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    std::string_view rest = bytes.substr(3);
    if (!IsUtf8(rest)) {
      if (pBadOffset != nullptr) {
        const auto* p = reinterpret_cast<const unsigned char*>(rest.data());
        size_t i = 0;
        while (i < rest.size()) {
          const size_t n = Utf8SequenceLength(p + i, rest.size() - i);
          if (n == 0) break;
          i += n;
        }
        *pBadOffset = 3 + i;
      }
      return false;
    }
    utf8.assign(rest);
    encoding = TextEncoding::kUtf8WithBom;
    return true;
  }
  if (IsUtf8(bytes)) {
    utf8.assign(bytes);
    encoding = TextEncoding::kUtf8;
    return true;
  }
  Converter conv("UTF-8", "GBK");
  if (!conv.Ok()) return false;
  std::string out;
  const char* pIn = bytes.data();
  size_t nLeft = bytes.size();
  if (!conv.Run(&pIn, &nLeft, out)) {
    if (pBadOffset != nullptr) *pBadOffset = static_cast<size_t>(pIn - bytes.data());
    return false;
  }
  utf8 = std::move(out);
  encoding = TextEncoding::kGbk;
  return true;
}

std::string Utf8ToGbk(std::string_view utf8, std::vector<std::string>* pMissing) {
  Converter conv("GBK", "UTF-8");
  std::string out;
  if (!conv.Ok()) return out;
  const char* pIn = utf8.data();
  size_t nLeft = utf8.size();
  while (!conv.Run(&pIn, &nLeft, out)) {
    // Skip the character that does not convert and stand '?' in for it.
    size_t n = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(pIn), nLeft);
    if (n == 0) {
      n = 1;
    } else if (pMissing != nullptr) {
      pMissing->emplace_back(pIn, n);
    }
    out += '?';
    pIn += n;
    nLeft -= n;
  }
  return out;
}

std::string GbkToUtf8(std::string_view gbk) {
  Converter conv("UTF-8", "GBK");
  std::string out;
  if (!conv.Ok()) return out;
  const char* pIn = gbk.data();
  size_t nLeft = gbk.size();
  while (!conv.Run(&pIn, &nLeft, out)) {
    out += "\xEF\xBF\xBD";
    ++pIn;
    --nLeft;
  }
  return out;
}

bool FitsGbk(std::string_view utf8) {
  if (!IsUtf8(utf8)) return false;
  std::vector<std::string> missing;
  Utf8ToGbk(utf8, &missing);
  return missing.empty();
}

}  // namespace host
