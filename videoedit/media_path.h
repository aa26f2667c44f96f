// File names arrive as BSTR text: GBK bytes, Windows style. The component
// opens files through their UTF-8 file-system path.
#pragma once

#include <string>

namespace videoedit {

// The UTF-8 file-system path of a GBK Windows-style path (drive and
// backslashes translated by the platform's path rules). FALSE for empty
// text or text that is not valid GBK.
bool MediaPathFromBstr(const std::string& gbkPath, std::string* utf8Path);

// GBK text to UTF-8; FALSE for invalid GBK.
bool GbkToUtf8(const std::string& gbk, std::string* utf8);

}  // namespace videoedit
