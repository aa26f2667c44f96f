// CString: a byte string in the GBK code page, as the programs hold all their
// texts. Lengths and positions count bytes; searches for a character or a
// substring treat a double-byte character as one unit, so a trail byte is
// never taken for an ASCII character of the same value.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/base/win_types.h"
#include "platform/system/gbk_codec.h"

// The length (1 or 2) of the character that starts at p; end bounds the text.
// A lead byte at the end or before a byte that cannot trail stands alone.
inline int GbkCharLength(const char* p, const char* end) {
  if (end - p >= 2 && IsGbkLeadByte(static_cast<unsigned char>(p[0])) &&
      IsGbkTrailByte(static_cast<unsigned char>(p[1]))) {
    return 2;
  }
  return 1;
}

// The first position at or after nStart where the single-byte character ch
// starts in text[0..nLength), or -1. Walks characters from the text's start
// so that the boundaries are right whatever nStart is.
int GbkFindChar(const char* text, int nLength, char ch, int nStart = 0);
// The last position where the single-byte character ch starts, or -1.
int GbkReverseFindChar(const char* text, int nLength, char ch);
// The first character boundary at or after nStart where sub starts, or -1.
int GbkFindString(const char* text, int nLength, const char* sub, int nSubLength, int nStart = 0);

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(LPCSTR psz);  // NOLINT: implicit like the MFC class; null is empty
  CString(LPCSTR pch, int nLength);
  CString(char ch, int nRepeat = 1);
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(LPCSTR psz);
  CString& operator=(char ch);

  // The bytes stay NUL-terminated, so the pointer is a C string.
  operator LPCSTR() const { return m_str.c_str(); }  // NOLINT: implicit by design
  LPCSTR GetString() const { return m_str.c_str(); }

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }

  // Out-of-range indexes read as NUL and are ignored when written.
  char GetAt(int nIndex) const;
  void SetAt(int nIndex, char ch);
  char operator[](int nIndex) const { return GetAt(nIndex); }

  CString& operator+=(const CString& str);
  CString& operator+=(LPCSTR psz);
  CString& operator+=(char ch);

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, LPCSTR b);
  friend CString operator+(LPCSTR a, const CString& b);
  friend CString operator+(const CString& a, char b);
  friend CString operator+(char a, const CString& b);

  // Byte-wise comparisons (bytes compared as unsigned). <0, 0, >0.
  int Compare(LPCSTR psz) const;
  // Compares with ASCII letters folded to lower case; double-byte characters
  // are compared as they stand.
  int CompareNoCase(LPCSTR psz) const;
  int Collate(LPCSTR psz) const { return Compare(psz); }

  // Byte positions, clamped to the string as MFC does.
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;

  // Searches: positions of whole characters only.
  int Find(char ch) const { return GbkFindChar(m_str.data(), GetLength(), ch, 0); }
  int Find(char ch, int nStart) const;
  int Find(LPCSTR psz) const { return Find(psz, 0); }
  int Find(LPCSTR psz, int nStart) const;
  int ReverseFind(char ch) const { return GbkReverseFindChar(m_str.data(), GetLength(), ch); }
  // The first character that is one of the single-byte characters of set.
  int FindOneOf(LPCSTR pszCharSet) const;

  // printf-style formatting; numbers always use '.' and no grouping. Pass
  // strings as LPCSTR (a CString argument must be cast: (LPCSTR)str).
  void Format(LPCSTR pszFormat, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  void FormatV(LPCSTR pszFormat, va_list args);

  // Trimming: whitespace (space, tab, CR, LF, VT, FF) or the given characters.
  void TrimLeft();
  void TrimLeft(char chTarget);
  void TrimLeft(LPCSTR pszTargets);
  void TrimRight();
  void TrimRight(char chTarget);
  void TrimRight(LPCSTR pszTargets);
  void Trim() {
    TrimRight();
    TrimLeft();
  }

  // ASCII letters only; double-byte characters (whose trail bytes may look
  // like letters) stay as they are.
  void MakeUpper();
  void MakeLower();

  // Replaces whole single-byte characters / whole-character occurrences;
  // returns the number replaced.
  int Replace(char chOld, char chNew);
  int Replace(LPCSTR pszOld, LPCSTR pszNew);
  // Removes every single-byte character ch; returns the number removed.
  int Remove(char ch);
  // Inserts at a byte position (clamped); returns the new length.
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, LPCSTR psz);
  int Delete(int nIndex, int nCount = 1);

  // Direct access: the buffer holds at least nMinBufLength bytes plus a NUL.
  // ReleaseBuffer(-1) takes the length up to the first NUL.
  LPSTR GetBuffer(int nMinBufLength);
  void ReleaseBuffer(int nNewLength = -1);
  LPSTR GetBufferSetLength(int nNewLength);

  // Loads a string from the program's string table; FALSE when it has none
  // of that id (the string is then empty).
  BOOL LoadString(UINT nID);

  // The bytes as a standard string (may contain NUL bytes).
  const std::string& Str() const { return m_str; }

 private:
  std::string m_str;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCSTR b);
bool operator==(LPCSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCSTR b);
bool operator!=(LPCSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCSTR b);
bool operator<(LPCSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, LPCSTR b);
bool operator>(LPCSTR a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, LPCSTR b);
bool operator<=(LPCSTR a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, LPCSTR b);
bool operator>=(LPCSTR a, const CString& b);
