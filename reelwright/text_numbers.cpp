/*
 * Small scanners decide how far a number reaches without reading past the end of the text.
 * Integers are accumulated digit by digit; reals are cut out as a string and converted by the C
 * library under a fixed C locale. ReadInt only supplies the bounds for ReadIntBytes, which also
 * takes a bare byte range.
 */
#include "reelwright/text_numbers.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include <locale.h>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Made on first use and kept for the life of the process, so newlocale runs once.
locale_t CLocale() {
  static locale_t s_loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return s_loc;
}

}  // namespace

int ReadIntBytes(const char* p, const char* end) {
  while (p < end && IsBlank(*p)) ++p;
  bool bNegative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    bNegative = *p == '-';
    ++p;
  }
  long long value = 0;
  for (; p < end && IsDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    // Pinned at 2147483648, one past INT_MAX, so further digits cannot overflow value and a minus
    // sign still reaches INT_MIN exactly.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (bNegative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int ReadInt(const CString& text) {
  const char* p = text;
  return ReadIntBytes(p, p + text.GetLength());
}

double ReadReal(const CString& text) {
  const char* p = text;
  const char* end = p + text.GetLength();
  while (p < end && IsBlank(*p)) ++p;
  const char* start = p;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  const char* digits = p;
  while (p < end && IsDigit(*p)) ++p;
  bool bAny = p > digits;
  if (p < end && *p == '.') {
    ++p;
    const char* frac = p;
    while (p < end && IsDigit(*p)) ++p;
    bAny = bAny || p > frac;
  }
  if (!bAny) return 0.0;
  // The exponent counts only when a digit follows; "1e+" leaves p at the e and reads as 1.
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    if (q < end && IsDigit(*q)) {
      while (q < end && IsDigit(*q)) ++q;
      p = q;
    }
  }
  // Only digits, sign, '.', and exponent are handed on: no hexadecimal,
  // infinity or NaN spelling can reach the converter.
  std::string number(start, p);
  return strtod_l(number.c_str(), nullptr, CLocale());
}

float ToFloat(double d) {
  if (std::isnan(d)) return NAN;
  if (d > FLT_MAX) return INFINITY;
  if (d < -FLT_MAX) return -INFINITY;
  return static_cast<float>(d);
}

void BarSplit(const CString& text, CString& first, CString& second) {
  int nBar = text.Find('|');
  if (nBar < 0) {
    CString whole = text;  // text may be second itself
    first.Empty();
    second = whole;
    return;
  }
  // Both parts are copied out before either output is written, as text may be first or second.
  CString left = text.Left(nBar);
  CString right = text.Mid(nBar + 1);
  first = left;
  second = right;
}
