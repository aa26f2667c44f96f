// Where a test puts a picture for a person to look at: only when the
// environment variable PL_TEST_PNG_DIR names a folder, so that a test run
// leaves no files behind. For windows, headless::KeepPng writes through this;
// a test with a bare surface writes it itself:
//
//   if (const std::string path = headless::TestPngPath("lyric.png"); !path.empty())
//     WritePngWithAlpha(surface, path.c_str());
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

namespace headless {

inline constexpr const char* kTestPngDirVariable = "PL_TEST_PNG_DIR";

// <folder>/<name>, or empty when no folder is named.
inline std::string TestPngPath(std::string_view name) {
  const char* pszDir = std::getenv(kTestPngDirVariable);
  if (pszDir == nullptr || *pszDir == '\0') return {};
  std::string path(pszDir);
  path += '/';
  path += name;
  return path;
}

}  // namespace headless
