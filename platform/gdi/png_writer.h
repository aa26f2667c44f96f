// Writes a surface as an 8-bit RGB PNG file (libpng), or as RGBA with the
// alpha taken from each pixel's top byte (0xAARRGGBB, colour not
// premultiplied), for pictures that are laid over others. nLevel is zlib's
// compression level (0 to 9), with run-length matching and no row filters,
// which writes many small, mostly transparent pictures fast; -1 keeps
// libpng's defaults.
#pragma once

#include "platform/gdi/surface.h"

// Returns false when the file cannot be written or the surface is empty.
bool WritePng(const Surface& surface, const char* pszPath);
bool WritePngWithAlpha(const Surface& surface, const char* pszPath, int nLevel = -1);
