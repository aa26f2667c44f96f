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
// A palette picture of nWidth x nHeight indices (one byte each, rows one
// after the other) with up to 256 colours 0xAARRGGBB (their alphas in
// tRNS), made in one buffer and written with one call, its pixels
// compressed by libdeflate at nLevel (0 stored, 1 fastest .. 12 smallest):
// for many pictures that are written fast and read once.
bool WriteIndexedPng(const std::uint8_t* pIndices, int nWidth, int nHeight, const std::uint32_t* pPalette,
                     int nColours, const char* pszPath, int nLevel);
