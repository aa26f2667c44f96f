// CString::LoadString on top of the program's string table. Kept apart from
// the rest of CString so that programs which never load strings do not need
// a resource table to link.
#include "platform/afx/cstring.h"

// Defined by the resource table: copies string nID (GBK) into buffer, NUL
// terminated, and returns the bytes copied without the NUL (0 when missing).
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

BOOL CString::LoadString(UINT nID) {
  // Grow until the string fits with room to spare, so that a long string is
  // never cut.
  for (int nSize = 256; nSize <= (1 << 20); nSize *= 4) {
    std::string buf(static_cast<std::size_t>(nSize), '\0');
    int n = LoadStringA(nullptr, nID, buf.data(), nSize);
    if (n <= 0) {
      Empty();
      return FALSE;
    }
    if (n < nSize - 1) {
      buf.resize(static_cast<std::size_t>(n));
      m_str.swap(buf);
      return TRUE;
    }
  }
  Empty();
  return FALSE;
}
