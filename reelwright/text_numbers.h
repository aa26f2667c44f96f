// Reading numbers and bar-separated fields out of the job and lyric texts,
// the way the C library's atoi and atof read them, but bounded by the text's
// length (texts may hold NUL bytes), independent of the locale, and without
// overflow: integers saturate at the int range, reals at infinity.
#pragma once

#include "platform/afx/cstring.h"

// The decimal integer at the start of text: blanks, then a sign, then
// digits. 0 when there is none.
int ReadInt(const CString& text);
int ReadIntBytes(const char* p, const char* end);

// The decimal real at the start of text: blanks, a sign, digits with an
// optional fraction, an optional exponent. 0.0 when there is none.
double ReadReal(const CString& text);

// A double as a 32-bit float; values beyond the float range become infinite
// (as the hardware does) instead of being undefined.
float ToFloat(double d);

// The bar split: first is the text before the first '|', second the text
// after it; without a '|' first is empty and second is the whole text. The
// '|' is found whole-character-wise (0x7C can be a GBK trail byte).
void BarSplit(const CString& text, CString& first, CString& second);
