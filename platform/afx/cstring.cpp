/*
 * Implements a byte string over the std::string m_str that respects double-byte GBK characters
 * when it searches, trims and changes case. Lengths and indexes count bytes, not characters. Most
 * scans begin at the start of the text and step by GbkCharLength, because a trail byte can equal
 * an ASCII letter and is recognised only by the lead byte before it. Edits that change the length
 * while scanning build a new string and swap it in.
 */
#include "platform/afx/cstring.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

int SafeLength(LPCSTR psz) { return psz ? static_cast<int>(std::strlen(psz)) : 0; }

bool IsTrimSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Only ASCII letters change, whatever the locale. Callers must first make sure the byte is a whole
// character, since a trail byte may look like a letter.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Unsigned byte-wise comparison of two byte ranges, shorter first on a tie.
int CompareBytes(const char* a, std::size_t na, const char* b, std::size_t nb) {
  std::size_t n = na < nb ? na : nb;
  int r = n ? std::memcmp(a, b, n) : 0;
  if (r != 0) return r < 0 ? -1 : 1;
  if (na == nb) return 0;
  return na < nb ? -1 : 1;
}

// A "C" locale for formatting, made once per process.
locale_t CLocale() {
  // Stays null if newlocale fails, which FormatV allows for by keeping the current locale.
  static locale_t s_loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return s_loc;
}

}  // namespace

// Walks from the start of the text even when nStart is further on, since nStart itself may fall
// inside a double-byte character. In the bytes 81 41 41 (hex), a search for 'A' returns 2, as the
// first 41 is a trail byte.
int GbkFindChar(const char* text, int nLength, char ch, int nStart) {
  if (nStart < 0) nStart = 0;
  const char* end = text + nLength;
  for (const char* p = text; p < end;) {
    int n = GbkCharLength(p, end);
    if (n == 1 && *p == ch && p - text >= nStart) return static_cast<int>(p - text);
    p += n;
  }
  return -1;
}

int GbkReverseFindChar(const char* text, int nLength, char ch) {
  const char* end = text + nLength;
  // A backward walk could not tell trail bytes from single ones, so the scan goes forward and
  // keeps the latest match.
  int nFound = -1;
  for (const char* p = text; p < end;) {
    int n = GbkCharLength(p, end);
    if (n == 1 && *p == ch) nFound = static_cast<int>(p - text);
    p += n;
  }
  return nFound;
}

int GbkFindString(const char* text, int nLength, const char* sub, int nSubLength, int nStart) {
  if (nStart < 0) nStart = 0;
  if (nStart > nLength) return -1;
  // An empty substring matches right at nStart, even when that is the end of the text.
  if (nSubLength == 0) return nStart;
  const char* end = text + nLength;
  for (const char* p = text; p < end;) {
    int nPos = static_cast<int>(p - text);
    // The length test comes before memcmp so that it does not read past the text.
    if (nPos >= nStart && nLength - nPos >= nSubLength && std::memcmp(p, sub, nSubLength) == 0) {
      // The match must also end on a character boundary of the text: the
      // substring's last character must not be a lead byte of a longer one.
      const char* q = p;
      // q steps over whole characters and may overshoot subEnd. Looking for the lone byte 81 in 81
      // 41, q advances by 2 past a length of 1, so the match is refused.
      const char* subEnd = p + nSubLength;
      while (q < subEnd) q += GbkCharLength(q, end);
      if (q == subEnd) return nPos;
    }
    p += GbkCharLength(p, end);
  }
  return -1;
}

CString::CString(LPCSTR psz) {
  if (psz) m_str.assign(psz);
}

// Copies exactly nLength bytes, NULs included, so pch must have that many readable.
CString::CString(LPCSTR pch, int nLength) {
  if (pch && nLength > 0) m_str.assign(pch, static_cast<std::size_t>(nLength));
}

CString::CString(char ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(static_cast<std::size_t>(nRepeat), ch);
}

CString& CString::operator=(LPCSTR psz) {
  if (psz) {
    m_str.assign(psz);  // std::string copes with psz pointing into itself
  } else {
    m_str.clear();
  }
  return *this;
}

CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}

// An index out of range gives NUL, which looks the same as a NUL stored in the string.
char CString::GetAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetLength()) return '\0';
  return m_str[static_cast<std::size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch) {
  if (nIndex < 0 || nIndex >= GetLength()) return;
  m_str[static_cast<std::size_t>(nIndex)] = ch;
}

CString& CString::operator+=(const CString& str) {
  m_str += str.m_str;
  return *this;
}

CString& CString::operator+=(LPCSTR psz) {
  if (psz) m_str.append(psz);
  return *this;
}

CString& CString::operator+=(char ch) {
  m_str.push_back(ch);
  return *this;
}

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, LPCSTR b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(LPCSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

int CString::Compare(LPCSTR psz) const {
  // Every byte of the string counts, so one holding a NUL never equals its
  // prefix.
  return CompareBytes(m_str.data(), m_str.size(), psz ? psz : "", static_cast<std::size_t>(SafeLength(psz)));
}

// Compares character by character, folding case only in single-byte ones, so trail bytes that look
// like letters still count as different. When one string runs out first it sorts first: "abc"
// comes before "ABCD".
int CString::CompareNoCase(LPCSTR psz) const {
  const char* a = m_str.data();
  const char* aEnd = a + m_str.size();
  const char* b = psz ? psz : "";
  const char* bEnd = b + std::strlen(b);
  while (a < aEnd && b < bEnd) {
    int na = GbkCharLength(a, aEnd);
    int nb = GbkCharLength(b, bEnd);
    unsigned char ca = static_cast<unsigned char>(na == 1 ? AsciiLower(*a) : *a);
    unsigned char cb = static_cast<unsigned char>(nb == 1 ? AsciiLower(*b) : *b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (na == 2 && nb == 2 && a[1] != b[1]) {
      return static_cast<unsigned char>(a[1]) < static_cast<unsigned char>(b[1]) ? -1 : 1;
    }
    if (na != nb) return na < nb ? -1 : 1;
    a += na;
    b += nb;
  }
  if (a == aEnd && b == bEnd) return 0;
  return a == aEnd ? -1 : 1;
}

// nCount is in bytes, so the cut can fall inside a double-byte character; Right and Mid share
// this.
CString CString::Left(int nCount) const {
  if (nCount < 0) nCount = 0;
  if (nCount >= GetLength()) return *this;
  return CString(m_str.data(), nCount);
}

CString CString::Right(int nCount) const {
  if (nCount < 0) nCount = 0;
  if (nCount >= GetLength()) return *this;
  return CString(m_str.data() + GetLength() - nCount, nCount);
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  // nFirst is clamped before nCount so that the remaining length below cannot be negative. With
  // length 5, Mid(3, 10) returns the last 2 bytes.
  if (nFirst > GetLength()) nFirst = GetLength();
  if (nCount > GetLength() - nFirst) nCount = GetLength() - nFirst;
  return CString(m_str.data() + nFirst, nCount);
}

int CString::Find(char ch, int nStart) const {
  if (nStart >= GetLength()) return -1;
  return GbkFindChar(m_str.data(), GetLength(), ch, nStart);
}

int CString::Find(LPCSTR psz, int nStart) const {
  // Unlike the single-character search, nStart may equal the length here, so an empty psz can
  // still match at the end.
  if (!psz || nStart > GetLength()) return -1;
  return GbkFindString(m_str.data(), GetLength(), psz, SafeLength(psz), nStart);
}

int CString::FindOneOf(LPCSTR pszCharSet) const {
  if (!pszCharSet) return -1;
  const char* s = m_str.data();
  const char* end = s + m_str.size();
  for (const char* p = s; p < end;) {
    int n = GbkCharLength(p, end);
    // strchr also matches the terminator of its set, so without the NUL test a NUL stored in the
    // text would count as found.
    if (n == 1 && *p != '\0' && std::strchr(pszCharSet, *p)) return static_cast<int>(p - s);
    p += n;
  }
  return -1;
}

void CString::Format(LPCSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

// Formats into a separate buffer before touching m_str, so the format or an argument may point
// into this string's own text. The "C" locale is set for the calling thread only, which keeps the
// decimal point a dot, and every path after that must reach the restore at the end.
void CString::FormatV(LPCSTR pszFormat, va_list args) {
  if (!pszFormat) {
    m_str.clear();
    return;
  }
  locale_t loc = CLocale();
  locale_t old = loc ? uselocale(loc) : static_cast<locale_t>(nullptr);
  va_list copy;
  // vsnprintf uses up the list it is given, so each pass works on its own copy and args stays
  // fresh for a second one.
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, pszFormat, copy);
  va_end(copy);
  if (n < 0) {
    m_str.clear();
  } else if (static_cast<std::size_t>(n) < sizeof small) {
    // n leaves out the terminating NUL: 255 characters fit in the small buffer, 256 take the
    // branch below.
    m_str.assign(small, static_cast<std::size_t>(n));
  } else {
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), pszFormat, copy);
    va_end(copy);
    // Drops the extra byte that was there only for vsnprintf's NUL, so it does not count in the
    // length.
    big.resize(static_cast<std::size_t>(n));
    m_str.swap(big);
  }
  if (loc) uselocale(old);
}

void CString::TrimLeft() {
  std::size_t i = 0;
  while (i < m_str.size() && IsTrimSpace(m_str[i])) ++i;
  m_str.erase(0, i);
}

void CString::TrimLeft(char chTarget) {
  const char* s = m_str.data();
  const char* end = s + m_str.size();
  const char* p = s;
  while (p < end && GbkCharLength(p, end) == 1 && *p == chTarget) ++p;
  m_str.erase(0, static_cast<std::size_t>(p - s));
}

void CString::TrimLeft(LPCSTR pszTargets) {
  if (!pszTargets) return;
  const char* s = m_str.data();
  const char* end = s + m_str.size();
  const char* p = s;
  while (p < end && GbkCharLength(p, end) == 1 && *p != '\0' && std::strchr(pszTargets, *p)) ++p;
  m_str.erase(0, static_cast<std::size_t>(p - s));
}

namespace {

// The end of the text once a run of trailing characters accepted by pred is
// cut off; walks forward so trail bytes are never cut.
template <typename Pred>
std::size_t TrimmedEnd(const std::string& str, Pred pred) {
  const char* s = str.data();
  const char* end = s + str.size();
  // Moves to the end of each character that pred refuses, so after the walk it marks the last one
  // to keep: "ab" and two spaces give 2, and text made only of trimmed characters gives 0.
  std::size_t nKeep = 0;
  for (const char* p = s; p < end;) {
    int n = GbkCharLength(p, end);
    if (!(n == 1 && pred(*p))) nKeep = static_cast<std::size_t>(p - s) + static_cast<std::size_t>(n);
    p += n;
  }
  return nKeep;
}

}  // namespace

void CString::TrimRight() { m_str.resize(TrimmedEnd(m_str, IsTrimSpace)); }

void CString::TrimRight(char chTarget) {
  m_str.resize(TrimmedEnd(m_str, [chTarget](char c) { return c == chTarget; }));
}

void CString::TrimRight(LPCSTR pszTargets) {
  if (!pszTargets) return;
  m_str.resize(TrimmedEnd(m_str, [pszTargets](char c) { return c != '\0' && std::strchr(pszTargets, c); }));
}

void CString::MakeUpper() {
  char* s = m_str.data();
  char* end = s + m_str.size();
  for (char* p = s; p < end;) {
    int n = GbkCharLength(p, end);
    // Double-byte characters are stepped over untouched; changing a trail byte would turn one into
    // a different character.
    if (n == 1) *p = AsciiUpper(*p);
    p += n;
  }
}

void CString::MakeLower() {
  char* s = m_str.data();
  char* end = s + m_str.size();
  for (char* p = s; p < end;) {
    int n = GbkCharLength(p, end);
    if (n == 1) *p = AsciiLower(*p);
    p += n;
  }
}

int CString::Replace(char chOld, char chNew) {
  int nCount = 0;
  char* s = m_str.data();
  char* end = s + m_str.size();
  for (char* p = s; p < end;) {
    int n = GbkCharLength(p, end);
    if (n == 1 && *p == chOld) {
      *p = chNew;
      ++nCount;
    }
    p += n;
  }
  return nCount;
}

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew) {
  int nOld = SafeLength(pszOld);
  if (nOld == 0) return 0;
  // The result is built apart from m_str, so pszOld and pszNew may point into this string. The
  // search goes on after each match in the original text, and inserted text is not searched again:
  // replacing "aa" with "b" in "aaa" gives "ba" and a count of 1.
  std::string result;
  int nCount = 0;
  int nPos = 0;
  for (;;) {
    int nFound = GbkFindString(m_str.data(), GetLength(), pszOld, nOld, nPos);
    if (nFound < 0) break;
    result.append(m_str, static_cast<std::size_t>(nPos), static_cast<std::size_t>(nFound - nPos));
    if (pszNew) result.append(pszNew);
    nPos = nFound + nOld;
    ++nCount;
  }
  if (nCount == 0) return 0;
  result.append(m_str, static_cast<std::size_t>(nPos), std::string::npos);
  m_str.swap(result);
  return nCount;
}

int CString::Remove(char ch) {
  std::string result;
  result.reserve(m_str.size());
  int nCount = 0;
  const char* s = m_str.data();
  const char* end = s + m_str.size();
  for (const char* p = s; p < end;) {
    int n = GbkCharLength(p, end);
    if (n == 1 && *p == ch) {
      ++nCount;
    } else {
      // Copies the whole character, so a trail byte equal to ch stays with its lead byte.
      result.append(p, static_cast<std::size_t>(n));
    }
    p += n;
  }
  m_str.swap(result);
  return nCount;
}

// An index outside the text is moved to the nearest end, and the new length is returned.
int CString::Insert(int nIndex, char ch) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex > GetLength()) nIndex = GetLength();
  m_str.insert(static_cast<std::size_t>(nIndex), 1, ch);
  return GetLength();
}

int CString::Insert(int nIndex, LPCSTR psz) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex > GetLength()) nIndex = GetLength();
  if (psz) m_str.insert(static_cast<std::size_t>(nIndex), psz);
  return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex < GetLength() && nCount > 0) {
    // A count running past the end is fine: erase stops at the end of the string.
    m_str.erase(static_cast<std::size_t>(nIndex), static_cast<std::size_t>(nCount));
  }
  return GetLength();
}

// The pointer holds only until the string is next changed. Growing here also changes GetLength, so
// call ReleaseBuffer after writing to set the real length.
LPSTR CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength > GetLength()) {
    // Grow with NULs so that ReleaseBuffer(-1) finds the written end.
    m_str.resize(static_cast<std::size_t>(nMinBufLength), '\0');
  }
  return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  if (nNewLength < 0) {
    // A negative length means the text ends at the first NUL; pass the length explicitly when the
    // data itself holds NULs.
    nNewLength = static_cast<int>(std::strlen(m_str.c_str()));
  }
  // This call can shorten the string but never lengthen it.
  if (nNewLength > GetLength()) nNewLength = GetLength();
  m_str.resize(static_cast<std::size_t>(nNewLength));
}

// The length is fixed at once, cutting the text or padding it with NULs, and stays so without
// ReleaseBuffer.
LPSTR CString::GetBufferSetLength(int nNewLength) {
  if (nNewLength < 0) nNewLength = 0;
  m_str.resize(static_cast<std::size_t>(nNewLength), '\0');
  return m_str.data();
}

bool operator==(const CString& a, const CString& b) { return a.Str() == b.Str(); }
// The LPCSTR forms go through Compare, where a null pointer counts as empty text and so equals an
// empty string.
bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Str() < b.Str(); }
bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
// With the pointer on the left the operands are swapped, so the test is turned round: a < b holds
// when b.Compare(a) is positive.
bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Str() > b.Str(); }
bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
bool operator<=(const CString& a, const CString& b) { return a.Str() <= b.Str(); }
bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Str() >= b.Str(); }
bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }
