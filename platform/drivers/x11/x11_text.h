// Text between the platform's GBK byte strings and what X11 carries: UTF-8
// titles and typed text (through the platform's GBK codec).
#pragma once

#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/system/gbk_codec.h"

namespace x11 {

// Each character of UTF-8 text as the platform's character code: a single
// byte, or lead byte << 8 | trail byte for a double-byte GBK character.
// Characters GBK lacks and malformed bytes are left out: nothing is typed
// for them.
std::vector<UINT> Utf8ToGbkChars(const std::string& strUtf8);
// Latin-1 (the STRING type of old title properties) to UTF-8.
std::string Latin1ToUtf8(const std::string& strLatin1);
// A window title as X11 carries it: the UTF-8 of the GBK text, or, when the
// bytes are not all GBK, of the bytes read as Latin-1, so that different
// titles stay different.
std::string TitleToUtf8(const std::string& strGbk);

}  // namespace x11
