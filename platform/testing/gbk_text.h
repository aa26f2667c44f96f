// Chinese text in tests, written readably in UTF-8 and turned into GBK, the
// programs' text, by the platform's codec: Gbk(u8"正月").
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/gbk_codec.h"

inline std::string Gbk(std::u8string_view utf8) {
  const std::string_view text(reinterpret_cast<const char*>(utf8.data()), utf8.size());
  std::vector<std::string> missing;
  std::string gbk = Utf8ToGbk(text, &missing);
  // A character GBK lacks is a mistake in the test, not a case to compare.
  if (!missing.empty()) {
    std::fprintf(stderr, "Gbk: \"%s\" has characters GBK lacks\n", std::string(text).c_str());
    std::abort();
  }
  return gbk;
}
