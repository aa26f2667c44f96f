// Windows-style paths on a Unix file system. The programs name files the
// Windows way ("C:\winpldll\lrc.lrc", "Z:\opt\lunadesk\PictureFile\x.png"),
// with GBK bytes for file names; every file operation of the platform turns
// such a path into a Unix one here.
//
// Drives: Z: is the root folder "/". Any other drive X: is the folder named
// by the environment variable PLATFORM_DRIVE_X, by default
// $XDG_DATA_HOME/photoloom-tools/drive_x (XDG_DATA_HOME defaulting to
// ~/.local/share), created when first used. Backslash and slash both
// separate; "." and ".." are resolved by name, and ".." never climbs above a
// drive's folder. Names are converted GBK -> UTF-8 (bytes that are not valid
// GBK pass unchanged).
#pragma once

#include <string>

#include "platform/base/win_types.h"

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// The Unix path for a Windows-style path. Also accepted: a Unix path starting
// with '/' (returned unchanged) and a relative path (relative to the current
// folder, '\' read as '/'). Empty for a null or empty path or a malformed
// drive ("1:\x").
std::string TranslatePath(const char* windowsPath);

// The Windows-style path of a Unix path, on drive Z: ("/usr/bin/x" ->
// "Z:\usr\bin\x"); relative paths are taken from the current folder. Names
// are converted UTF-8 -> GBK; characters GBK lacks become '?'.
std::string ToWindowsPath(const char* unixPath);

// The Unix folder of a drive letter (either case); empty when the letter is
// not A-Z. The default folder of a drive is created if missing.
std::string GetDriveFolder(char chDrive);

// Conversions between the programs' GBK bytes and the UTF-8 of file names.
// Bytes that cannot be converted are passed unchanged (GbkNameToUtf8) or become
// '?' when they are valid UTF-8 of a character GBK lacks (Utf8NameToGbk; bytes
// that are not valid UTF-8 pass unchanged).
std::string GbkNameToUtf8(const std::string& gbk);
std::string Utf8NameToGbk(const std::string& utf8);
