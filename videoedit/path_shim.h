// Stand-in for the platform's TranslatePath until platform/system/paths.h
// lands: a GBK Windows-style path to a file-system path, GBK bytes kept.
#pragma once

#include <string>

namespace videoedit::shim {

std::string TranslatePath(const std::string& windowsPath);

}  // namespace videoedit::shim
