// Text as users have it and as Reelwright reads it: user files arrive as
// UTF-8 (with or without a byte-order mark) or GBK, and everything the host
// hands to Reelwright is GBK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class TextEncoding { kUtf8, kUtf8WithBom, kGbk };

const char* EncodingName(TextEncoding encoding);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view bytes);

// Finds the encoding of a user's text file and returns its text as UTF-8
// (without the byte-order mark). UTF-8 is taken when the bytes are valid
// UTF-8, GBK otherwise. False, with the byte offset of the first byte that
// fits neither, when the text is neither.
bool DecodeUserText(std::string_view bytes, std::string& utf8, TextEncoding& encoding, size_t* pBadOffset);

// UTF-8 to GBK. A character GBK cannot hold becomes '?' and is appended (as
// UTF-8) to *pMissing when given; malformed UTF-8 bytes become '?' too.
std::string Utf8ToGbk(std::string_view utf8, std::vector<std::string>* pMissing = nullptr);
// GBK to UTF-8; bytes that are not GBK become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// Whether UTF-8 text converts to GBK without a loss.
bool FitsGbk(std::string_view utf8);

}  // namespace host
