// The picture format code that a path's extension stands for.
#pragma once

#include "platform/base/win_types.h"

// The extension is the text after the path's last "." (the whole path when
// it has none), compared without regard to the case of ASCII letters: "bmp"
// 1, "jpg"/"jpeg" 3, "gif" 2, "png" 4, "ico" 5, "tif"/"tiff" 6, "tga" 7,
// "pcx" 8, "wbmp" 9, "wmf"/"emf" 10, "jp2"/"j2k" 11, "jpc"/"j2c" 12, "pgx" 13,
// "pnm"/"pgm"/"ppm" 14, "ras" 15; anything else, and an empty or null path, 0.
DWORD ImageTypeFromExtension(const char* pszPath);
