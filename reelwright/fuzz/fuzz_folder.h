// A private folder for one fuzzing process, reached as drive F:.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

inline const std::string& FuzzFolder();

// Removes the folder and the files the fuzzers write when the run ends.
inline void RemoveFuzzFolder() {
  for (const char* name : {"lrc.lrc", "finalvcdpass.ini", "finallrcpass.ini"}) {
    unlink((FuzzFolder() + "/" + name).c_str());
  }
  rmdir(FuzzFolder().c_str());
}

inline const std::string& FuzzFolder() {
  static const std::string s_dir = [] {
    char tmpl[] = "/tmp/reelwright_fuzz_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    setenv("PLATFORM_DRIVE_F", tmpl, 1);
    std::atexit(RemoveFuzzFolder);
    return std::string(tmpl);
  }();
  return s_dir;
}

// Writes the input into a file of the fuzz folder; returns its Windows path.
inline std::string WriteFuzzFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::string unixPath = FuzzFolder() + "/" + name;
  std::ofstream out(unixPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return std::string("F:\\") + name;
}
