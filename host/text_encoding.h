// Text as users have it and as Reelwright reads it: user files arrive as
// UTF-8 (with or without a byte-order mark) or GBK, and everything the host
// hands to Reelwright is GBK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/gbk_codec.h"

namespace host {

enum class TextEncoding { kUtf8, kUtf8WithBom, kGbk };

const char* EncodingName(TextEncoding encoding);

// The platform's codec: IsUtf8, GbkToUtf8 (U+FFFD for what is not GBK) and
// Utf8ToGbk ('?' for a character GBK lacks, which *pMissing collects, and for
// each malformed byte).
using ::GbkToUtf8;
using ::IsUtf8;
using ::Utf8ToGbk;

// Finds the encoding of a user's text file and returns its text as UTF-8
// (without the byte-order mark). UTF-8 is taken when the bytes are valid
// UTF-8, GBK otherwise. False, with the byte offset of the first byte that
// fits neither, when the text is neither.
bool DecodeUserText(std::string_view bytes, std::string& utf8, TextEncoding& encoding, size_t* pBadOffset);

// Whether UTF-8 text converts to GBK without a loss.
bool FitsGbk(std::string_view utf8);

}  // namespace host
