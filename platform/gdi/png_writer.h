// Writes a surface as an 8-bit RGB PNG file (libpng), or as RGBA with the
// alpha taken from each pixel's top byte (0xAARRGGBB, colour not
// premultiplied), for pictures that are laid over others. bStored writes
// the pixels uncompressed (larger files, written several times faster), for
// many short-lived pictures; a picture wider than 16383 pixels is
// compressed all the same.
#pragma once

#include "platform/gdi/surface.h"

// Returns false when the file cannot be written or the surface is empty.
bool WritePng(const Surface& surface, const char* pszPath);
bool WritePngWithAlpha(const Surface& surface, const char* pszPath, bool bStored = false);
// RGBA made in one buffer and written with one call, its pixel data
// compressed by libdeflate at nLevel (1 fastest .. 12 smallest), or stored
// as above for 0: for many pictures that are written fast and read once.
bool WriteFastPngWithAlpha(const Surface& surface, const char* pszPath, int nLevel);
