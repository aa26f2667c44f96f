// ImageCache: the process-wide cache of decoded pictures. Each file is
// decoded once; every user of the same path gets the same CxImage and gives
// its use back with Release. Pictures nobody uses stay until Purge (or a
// Release with destroyNow 1) frees them.
//
// Keys are the paths from ResolvePicturePath, compared byte for byte: case
// and spelling count. The cache belongs to the user-interface thread.
#pragma once

#include <cstddef>
#include <optional>

#include "lunadesk/cximage/cximage.h"

class ImageCache {
 public:
  ImageCache() = delete;

  // The picture of the path, or null (empty path, missing or undecodable
  // file: nothing is cached and a later Load tries again). Each non-null
  // result is one use. A file of several frames is represented by its last
  // frame when that one is wider or taller than the first, else by the
  // first. The pointer stays valid until the matching Release and a purge.
  static CxImage* Load(const char* pszPath);
  // Gives one use back. With destroyNow 1 a picture whose count reaches 0 is
  // destroyed at once; otherwise it waits for Purge. Unknown paths: nothing.
  static void Release(const char* pszPath, int destroyNow);
  // Destroys every picture whose count is 0 or less, in key order.
  static void Purge();

  // For checks and diagnostics: the use count of a resolved path (none when
  // it is not cached), the number of cached pictures, and how many decodes
  // of a file (successful or not) the cache has made since the process
  // started.
  static std::optional<int> GetUseCount(const char* pszResolvedPath);
  static std::size_t GetSize();
  static unsigned long GetDecodeCount();
};
