/*
 * Recognises a text's encoding by trying UTF-8 before GBK, and tells whether UTF-8 text survives
 * conversion to GBK.
 */
#include "host/text_encoding.h"

namespace host {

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

bool DecodeUserText(std::string_view bytes, std::string& utf8, TextEncoding& encoding, size_t* pBadOffset) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    std::string_view rest = bytes.substr(3);
    if (!IsUtf8(rest)) {
      if (pBadOffset != nullptr) {
        // Steps over whole characters until one fails to decode. The mark's 3 bytes count in the
        // result: a bad byte after mark and "a" is at 3 + 1 = 4.
        size_t i = 0;
        std::uint32_t nCodePoint = 0;
        while (i < rest.size()) {
          const size_t n = DecodeUtf8(rest, i, &nCodePoint);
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
  // Plain ASCII passes here, so it is reported as UTF-8.
  if (IsUtf8(bytes)) {
    utf8.assign(bytes);
    encoding = TextEncoding::kUtf8;
    return true;
  }
  if (!GbkToUtf8Exact(bytes, &utf8, pBadOffset)) return false;
  encoding = TextEncoding::kGbk;
  return true;
}

bool FitsGbk(std::string_view utf8) {
  // Malformed input is refused first, so the missing list alone decides.
  if (!IsUtf8(utf8)) return false;
  std::vector<std::string> missing;
  Utf8ToGbk(utf8, &missing);
  return missing.empty();
}

}  // namespace host
