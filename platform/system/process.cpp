/*
 * Answers Win32 process and file calls from Unix sources. The executable's path and arguments are
 * read from /proc/self, turned into Windows form with ToWindowsPath and Utf8NameToGbk, and handed
 * out as a module name or a command line. The file calls go the opposite way: each passes its name
 * through TranslatePath first, treats an empty result as failure, and then works on the Unix path
 * with ordinary system calls.
 */
#include "platform/system/process.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/file_share.h"

namespace {

std::string ExecutablePath() {
  std::string buf(256, '\0');
  for (;;) {
    // readlink adds no NUL and cuts silently, so a result that fills the buffer may be incomplete.
    // Only a shorter one is accepted; otherwise the buffer doubles, from 256 to 512 and so on.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < buf.size()) {
      buf.resize(static_cast<std::size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

// The arguments after the program name, from /proc/self/cmdline.
std::vector<std::string> ProcessArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < all.size()) {
    std::size_t j = all.find('\0', i);
    if (j == std::string::npos) j = all.size();
    args.push_back(all.substr(i, j - i));
    i = j + 1;
  }
  if (!args.empty()) args.erase(args.begin());
  return args;
}

// The file name part of a Windows path has an extension when it holds a '.'.
// '.' (0x2E) is never a trail byte, and '\' is found whole-character-wise.
bool HasExtension(const std::string& path) {
  // Ends up just after the last separator, so the dot in "C:\a.b\tool" belongs to a folder and
  // does not count.
  std::size_t nNameStart = 0;
  for (std::size_t i = 0; i < path.size();) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    std::size_t n = 1;
    if (c >= 0x81 && c <= 0xFE && i + 1 < path.size()) {
      unsigned char t = static_cast<unsigned char>(path[i + 1]);
      if (t >= 0x40 && t <= 0xFE && t != 0x7F) n = 2;
    }
    if (n == 1 && (path[i] == '\\' || path[i] == '/')) nNameStart = i + 1;
    i += n;
  }
  return path.find('.', nNameStart) != std::string::npos;
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE /*hModule*/, LPSTR lpFilename, DWORD nSize) {
  if (!lpFilename || nSize == 0) return 0;
  std::string exe = ExecutablePath();
  if (exe.empty()) {
    lpFilename[0] = '\0';
    return 0;
  }
  std::string path = ToWindowsPath(exe.c_str());
  // Strictly less leaves room for the NUL: a path of 10 bytes needs nSize 11. With nSize 10 the
  // first 9 bytes and a NUL are written, and 10 is returned.
  if (path.size() < nSize) {
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
  }
  std::memcpy(lpFilename, path.data(), nSize - 1);
  lpFilename[nSize - 1] = '\0';
  return nSize;
}

std::string FormatCommandLine(const std::string& strModulePath, const std::vector<std::string>& args) {
  std::string line = strModulePath;
  if (!HasExtension(line)) line += ".exe";
  for (const std::string& arg : args) {
    line.push_back(' ');
    line += Utf8NameToGbk(arg);
  }
  return line;
}

LPSTR GetCommandLineA() {
  // Built at the first call; later calls return the same writable buffer, so a caller's changes to
  // it stay visible.
  static std::string s_line = [] {
    std::string exe = ExecutablePath();
    return FormatCommandLine(exe.empty() ? std::string() : ToWindowsPath(exe.c_str()), ProcessArguments());
  }();
  return s_line.data();
}

UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) {
  static const char kWindows[] = "C:\\WINDOWS";
  const UINT nLength = sizeof kWindows - 1;
  // nLength is 10, so a buffer of 11 is the smallest that fits.
  if (!lpBuffer || uSize <= nLength) return nLength + 1;
  std::memcpy(lpBuffer, kWindows, sizeof kWindows);
  return nLength;
}

BOOL DeleteFileA(LPCSTR lpFileName) {
  std::string path = TranslatePath(lpFileName);
  if (path.empty()) return FALSE;
  struct stat st;
  // lstat looks at a symbolic link itself, so a link to a folder is not taken for a folder and can
  // be deleted.
  if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
  // unlink would succeed on an open file, so the refusal has to come before it.
  if (IsFileHeldOpen(path)) return FALSE;
  return unlink(path.c_str()) == 0;
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
  std::string path = TranslatePath(lpFileName);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  DWORD dw = 0;
  if (S_ISDIR(st.st_mode)) dw |= FILE_ATTRIBUTE_DIRECTORY;
  // Read-only means that this process may not write there, whichever permission bits cause it.
  if (access(path.c_str(), W_OK) != 0) dw |= FILE_ATTRIBUTE_READONLY;
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  // With trailing slashes gone, this leaves the last name, on which the leading dot is tested; "."
  // and ".." do not count as hidden.
  name = name.substr(name.find_last_of('/') + 1);
  if (name.size() > 1 && name[0] == '.' && name != "..") dw |= FILE_ATTRIBUTE_HIDDEN;
  return dw ? dw : FILE_ATTRIBUTE_NORMAL;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPVOID /*lpSecurityAttributes*/) {
  std::string path = TranslatePath(lpPathName);
  if (path.empty()) return FALSE;
  return mkdir(path.c_str(), 0777) == 0;
}
