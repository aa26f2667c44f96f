#include "videoedit/media_path.h"

#include "platform/system/paths.h"

namespace videoedit {

bool MediaPathFromBstr(const std::string& gbkPath, std::string* utf8Path) {
  // A BSTR may hold NUL bytes; a file name cannot.
  if (utf8Path == nullptr || gbkPath.empty() || gbkPath.find('\0') != std::string::npos) return false;
  std::string path = TranslatePath(gbkPath.c_str());
  if (path.empty()) return false;
  *utf8Path = std::move(path);
  return true;
}

}  // namespace videoedit
