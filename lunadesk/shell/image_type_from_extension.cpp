/*
 * Maps a path to a format code by its extension alone; the file is never opened. The lowercased
 * extension is looked up in a fixed table, where several spellings may share one code.
 */
#include "lunadesk/shell/image_type_from_extension.h"

#include <cstring>
#include <string>

#include "lunadesk/cximage/cximage.h"

DWORD ImageTypeFromExtension(const char* pszPath) {
  if (pszPath == nullptr || pszPath[0] == '\0') return CXIMAGE_FORMAT_UNKNOWN;
  // A '.' is never a GBK trail byte, so a plain byte search finds the last one.
  const char* pszDot = std::strrchr(pszPath, '.');
  // "a.b.PNG" gives "PNG", and a path ending in "." gives an empty text that matches no entry.
  std::string strExt(pszDot != nullptr ? pszDot + 1 : pszPath);
  // Works on a copy. It may alter a GBK trail byte in the letter range, but the lead byte before
  // it already rules out a match.
  for (char& ch : strExt) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  struct Entry {
    const char* pszExt;
    DWORD nType;
  };
  static const Entry s_aTable[] = {
      {"bmp", CXIMAGE_FORMAT_BMP},  {"jpg", CXIMAGE_FORMAT_JPG},  {"jpeg", CXIMAGE_FORMAT_JPG},
      {"gif", CXIMAGE_FORMAT_GIF},  {"png", CXIMAGE_FORMAT_PNG},  {"ico", CXIMAGE_FORMAT_ICO},
      {"tiff", CXIMAGE_FORMAT_TIF}, {"tif", CXIMAGE_FORMAT_TIF},  {"tga", CXIMAGE_FORMAT_TGA},
      {"pcx", CXIMAGE_FORMAT_PCX},  {"wbmp", CXIMAGE_FORMAT_WBMP}, {"wmf", CXIMAGE_FORMAT_WMF},
      {"emf", CXIMAGE_FORMAT_WMF},  {"jp2", CXIMAGE_FORMAT_JP2},  {"j2k", CXIMAGE_FORMAT_JP2},
      {"jpc", CXIMAGE_FORMAT_JPC},  {"j2c", CXIMAGE_FORMAT_JPC},  {"pgx", CXIMAGE_FORMAT_PGX},
      {"ras", CXIMAGE_FORMAT_RAS},  {"pnm", CXIMAGE_FORMAT_PNM},  {"pgm", CXIMAGE_FORMAT_PNM},
      {"ppm", CXIMAGE_FORMAT_PNM},
  };
  for (const Entry& e : s_aTable) {
    if (strExt == e.pszExt) return e.nType;
  }
  return CXIMAGE_FORMAT_UNKNOWN;
}
