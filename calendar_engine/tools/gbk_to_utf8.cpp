/*
 * Runs text through iconv in pieces of up to 256 output bytes; both public functions share one
 * loop with the encodings swapped.
 */
#include "gbk_to_utf8.h"

#include <iconv.h>

#include <cerrno>

namespace {

// Converts the whole text; an unconvertible byte becomes '?'.
std::string Convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  char buf[256];
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, static_cast<size_t>(o - buf));
    // E2BIG only means buf is full: iconv has already advanced in and inLeft, so the next round
    // carries on from there.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out.push_back('?');
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string GbkToUtf8(const std::string& gbk) { return Convert(gbk, "UTF-8", "GBK"); }
std::string Utf8ToGbk(const std::string& utf8) { return Convert(utf8, "GBK", "UTF-8"); }
