// Writes a surface as an 8-bit RGB PNG file (libpng).
#pragma once

#include "platform/gdi/surface.h"

// Returns false when the file cannot be written or the surface is empty.
bool WritePng(const Surface& surface, const char* pszPath);
