#include "videoedit/path_shim.h"

namespace videoedit::shim {

std::string TranslatePath(const std::string& windowsPath) {
  std::string out;
  out.reserve(windowsPath.size());
  size_t i = 0;
  // "C:" names the root of the file system.
  if (windowsPath.size() >= 2 && windowsPath[1] == ':' &&
      ((windowsPath[0] >= 'A' && windowsPath[0] <= 'Z') || (windowsPath[0] >= 'a' && windowsPath[0] <= 'z'))) {
    i = 2;
    if (i >= windowsPath.size() || (windowsPath[i] != '\\' && windowsPath[i] != '/')) out.push_back('/');
  }
  while (i < windowsPath.size()) {
    const unsigned char c = static_cast<unsigned char>(windowsPath[i]);
    // A GBK lead byte and its trail byte (which may be 0x5C) stay together.
    if (c >= 0x81 && c <= 0xFE && i + 1 < windowsPath.size()) {
      out.push_back(windowsPath[i]);
      out.push_back(windowsPath[i + 1]);
      i += 2;
      continue;
    }
    out.push_back(c == '\\' ? '/' : windowsPath[i]);
    ++i;
  }
  return out;
}

}  // namespace videoedit::shim
