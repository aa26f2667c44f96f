/*
 * Joins a picture path without a colon to the executable's folder, purely as text; null gives an
 * empty string.
 */
#include "lunadesk/shell/resolve_picture_path.h"

#include <cstring>

#include "platform/system/process.h"

CString ResolvePicturePath(const char* pszPath) {
  if (pszPath == nullptr) return CString();
  const int nLength = static_cast<int>(std::strlen(pszPath));
  if (GbkFindChar(pszPath, nLength, ':') >= 0) return CString(pszPath);

  char szModule[MAX_PATH + 1] = {};
  const DWORD nModule = GetModuleFileNameA(nullptr, szModule, MAX_PATH);
  // GetModuleFileNameA returns the buffer size when it truncates, so the index is capped at
  // MAX_PATH, the last element.
  szModule[nModule < MAX_PATH ? nModule : MAX_PATH] = '\0';
  const int nModuleLength = static_cast<int>(std::strlen(szModule));
  const int nSlash = GbkReverseFindChar(szModule, nModuleLength, '\\');
  CString strResult(szModule, nSlash >= 0 ? nSlash : nModuleLength);
  if (pszPath[0] != '/' && pszPath[0] != '\\') strResult += '\\';
  strResult += pszPath;
  return strResult;
}
