// File names arrive as BSTR text: GBK bytes, Windows style. The component
// opens files through their UTF-8 file-system path.
#pragma once

#include <string>

namespace videoedit {

// The file-system path of a GBK Windows-style path, by the platform's path
// rules (drives, separators, GBK -> UTF-8). FALSE for empty text, text with
// a NUL byte, or a path the platform cannot place.
bool MediaPathFromBstr(const std::string& gbkPath, std::string* utf8Path);

}  // namespace videoedit
