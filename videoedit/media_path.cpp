#include "videoedit/media_path.h"

#include <iconv.h>

#include <cerrno>

#include "videoedit/path_shim.h"

namespace videoedit {

bool GbkToUtf8(const std::string& gbk, std::string* utf8) {
  if (utf8 == nullptr) return false;
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string out(gbk.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(gbk.data());
  size_t inLeft = gbk.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || inLeft != 0) return false;
  out.resize(out.size() - outLeft);
  *utf8 = std::move(out);
  return true;
}

bool MediaPathFromBstr(const std::string& gbkPath, std::string* utf8Path) {
  if (gbkPath.empty() || gbkPath.find('\0') != std::string::npos) return false;
  return GbkToUtf8(shim::TranslatePath(gbkPath), utf8Path);
}

}  // namespace videoedit
