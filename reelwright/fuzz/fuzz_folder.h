// A private folder for one fuzzing process, reached as drive F:.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

// Plain storage, so that it outlives the exit handler that cleans up.
inline char g_szFuzzFolder[64];

inline void RemoveFuzzFolder() {
  for (const char* name : {"lrc.lrc", "finalvcdpass.ini", "finallrcpass.ini"}) {
    unlink((std::string(g_szFuzzFolder) + "/" + name).c_str());
  }
  rmdir(g_szFuzzFolder);
}

inline const char* FuzzFolder() {
  if (g_szFuzzFolder[0] == '\0') {
    std::strcpy(g_szFuzzFolder, "/tmp/reelwright_fuzz_XXXXXX");
    if (!mkdtemp(g_szFuzzFolder)) std::abort();
    setenv("PLATFORM_DRIVE_F", g_szFuzzFolder, 1);
    std::atexit(RemoveFuzzFolder);
  }
  return g_szFuzzFolder;
}

// Writes the input into a file of the fuzz folder; returns its Windows path.
inline std::string WriteFuzzFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::string unixPath = std::string(FuzzFolder()) + "/" + name;
  std::ofstream out(unixPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return std::string("F:\\") + name;
}
