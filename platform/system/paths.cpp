/*
 * Turns Windows-style GBK paths into Unix UTF-8 ones and back. TranslatePath picks a root from the
 * path's form, cuts the rest into names and resolves them while the bytes are still GBK, and
 * converts each name only afterwards, since separators can be told from trail bytes only in GBK
 * framing. ToWindowsPath goes the other way, cutting the UTF-8 at '/' and converting name by name.
 * The environment is read at each call; the state shared between calls is the set of default drive
 * folders already made, behind a mutex.
 */
#include "platform/system/paths.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/gbk_codec.h"

namespace {

// The trail byte of a double-byte GBK character may be 0x5C ('\'), so names
// are split at separators character by character.
int CharLength(const std::string& s, std::size_t i) {
  // The bounds check comes before the read of the next byte. A lead byte at the end, or before a
  // byte that cannot trail, counts as 1, so a walk by this length always advances.
  return IsGbkLeadByte(static_cast<std::uint8_t>(s[i])) && i + 1 < s.size() &&
                 IsGbkTrailByte(static_cast<std::uint8_t>(s[i + 1]))
             ? 2
             : 1;
}

bool IsAscii(const std::string& s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string GetEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string HomeFolder() {
  std::string home = GetEnv("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid())) {
    if (pw->pw_dir) return pw->pw_dir;
  }
  return "/tmp";
}

void MakeFolders(const std::string& path) {
  // Each prefix that ends before a '/' or at the end is made in turn: "/a/b" gives "/a", then
  // "/a/b". Starting at 1 skips the empty prefix before a leading slash. For a folder that exists
  // mkdir just fails, and the walk goes on.
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      mkdir(part.c_str(), 0700);
    }
  }
}

// Makes each default drive folder once per process.
void EnsureFolder(const std::string& path) {
  static std::mutex s_mutex;
  static std::set<std::string> s_made;
  std::lock_guard<std::mutex> lock(s_mutex);
  // The lock is held while the folders are made, so a second thread asking for the same drive
  // returns only once the first is done.
  if (s_made.insert(path).second) MakeFolders(path);
}

// Splits at '\' and '/' (whole characters only) and resolves "." and "..";
// ".." at the top stays at the top.
std::vector<std::string> SplitAndResolve(const std::string& rest) {
  std::vector<std::string> parts;
  std::string cur;
  auto flush = [&]() {
    if (cur.empty() || cur == ".") {
      // nothing
    } else if (cur == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(cur);
    }
    cur.clear();
  };
  for (std::size_t i = 0; i < rest.size();) {
    int n = CharLength(rest, i);
    if (n == 1 && (rest[i] == '\\' || rest[i] == '/')) {
      flush();
    } else {
      cur.append(rest, i, static_cast<std::size_t>(n));
    }
    i += static_cast<std::size_t>(n);
  }
  flush();
  return parts;
}

bool EndsWithSeparator(const std::string& s) {
  if (s.empty()) return false;
  // The last character, found by walking, so a trail byte 0x5C does not count.
  std::size_t i = 0;
  std::size_t last = 0;
  while (i < s.size()) {
    last = i;
    i += static_cast<std::size_t>(CharLength(s, i));
  }
  return i - last == 1 && (s[last] == '\\' || s[last] == '/');
}

}  // namespace

std::string GbkNameToUtf8(const std::string& gbk) {
  return IsAscii(gbk) ? gbk : GbkToUtf8(gbk, GbkMisfits::kKeepBytes);
}

std::string Utf8NameToGbk(const std::string& utf8) {
  return IsAscii(utf8) ? utf8 : Utf8ToGbk(utf8, nullptr, GbkMisfits::kKeepBytes);
}

std::string GetDriveFolder(char chDrive) {
  if (chDrive >= 'a' && chDrive <= 'z') chDrive = static_cast<char>(chDrive - 'a' + 'A');
  if (chDrive < 'A' || chDrive > 'Z') return std::string();
  if (chDrive == 'Z') return "/";
  std::string var = std::string("PLATFORM_DRIVE_") + chDrive;
  std::string folder = GetEnv(var.c_str());
  if (folder.empty()) {
    std::string base = GetEnv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset.
    if (base.empty() || base[0] != '/') base = HomeFolder() + "/.local/share";
    folder = base + "/photoloom-tools/drive_" + static_cast<char>(chDrive - 'A' + 'a');
    EnsureFolder(folder);
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string TranslatePath(const char* windowsPath) {
  if (!windowsPath || !*windowsPath) return std::string();
  std::string path(windowsPath);
  if (path[0] == '/') return path;

  // Taken before the split, which drops the empty name after a final separator; "c:\winpldll\" has
  // to keep its slash.
  bool bTrailing = EndsWithSeparator(path);
  std::string root;
  std::string rest;
  if (path.size() >= 2 && path[1] == ':') {
    root = GetDriveFolder(path[0]);
    if (root.empty()) return std::string();
    // Without a separator after the colon the path still starts at the drive's folder: "C:x" reads
    // as "C:\x".
    rest = path.substr(2);
  } else if (path[0] == '\\') {
    // The root of the current drive; the current folder is on Z:.
    root = "/";
    rest = path;
  } else {
    // Relative to the current folder: keep it relative, '\' becomes '/'.
    std::string out;
    for (std::size_t i = 0; i < path.size();) {
      int n = CharLength(path, i);
      if (n == 1 && path[i] == '\\') {
        out.push_back('/');
      } else {
        out.append(path, i, static_cast<std::size_t>(n));
      }
      i += static_cast<std::size_t>(n);
    }
    return GbkNameToUtf8(out);
  }

  std::vector<std::string> parts = SplitAndResolve(rest);
  std::string out = root;
  for (const std::string& part : parts) {
    // root is not empty here, so back() is valid. For Z: it is "/" itself, and the check keeps
    // "usr" from becoming "//usr".
    if (out.back() != '/') out.push_back('/');
    out += GbkNameToUtf8(part);
  }
  if (bTrailing && out.back() != '/') out.push_back('/');
  return out;
}

std::string ToWindowsPath(const char* unixPath) {
  std::string path = unixPath ? unixPath : "";
  if (path.empty() || path[0] != '/') {
    std::string cwd;
    // Given a null buffer, getcwd allocates the text itself, so it has to be freed here.
    if (char* p = getcwd(nullptr, 0)) {
      cwd = p;
      std::free(p);
    }
    path = cwd + "/" + path;
  }
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    // In UTF-8 the bytes of multi-byte characters are all 0x80 or above, so a plain byte search
    // finds only real separators.
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out = "Z:";
  for (const std::string& part : parts) {
    out.push_back('\\');
    out += Utf8NameToGbk(part);
  }
  // "/" leaves no names and gives "Z:\"; a final slash survives, so "/a/./b/../c/" gives
  // "Z:\a\c\".
  if (parts.empty() || (!path.empty() && path.back() == '/')) out.push_back('\\');
  return out;
}
