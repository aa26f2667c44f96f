// The path the image cache keys a picture by.
#pragma once

#include "platform/afx/cstring.h"

// A path with a ':' anywhere stays as it is. Any other path is taken
// relative to the executable's folder (its path cut before the last
// backslash): "\x" and "/x" are appended to the folder as they stand,
// anything else after a backslash. Both searches walk GBK characters, so a
// trail byte is never taken for ':' or '\'. Forward slashes are kept, so two
// spellings of one file give two keys.
CString ResolvePicturePath(const char* pszPath);
