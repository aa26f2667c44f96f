// GBK text to UTF-8 through iconv, for terminals and for tests that state the
// expected texts in readable characters.
#pragma once

#include <string>

std::string GbkToUtf8(const std::string& gbk);
std::string Utf8ToGbk(const std::string& utf8);
