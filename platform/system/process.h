// Process services in the Win32 style: the executable's path and command
// line in Windows form, the Windows folder, and file deletion, attributes and
// folders through Windows-style paths (see paths.h).
#pragma once

#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/system/paths.h"

#ifndef INVALID_FILE_ATTRIBUTES
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#endif

// The executable's Windows-style path ("Z:\opt\reelwright\reelwright"), for
// any module handle. Copies at most nSize - 1 bytes and a NUL; returns the
// bytes copied without the NUL, or nSize when the path was cut (as Windows
// does), or 0 on failure.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// The command line: the executable's Windows-style path, with ".exe" added
// when its file name has no extension, then each argument after one blank,
// unquoted, in GBK. The text lives as long as the process.
LPSTR GetCommandLineA();

// Builds a command line as GetCommandLineA does, from a module path (Windows
// form, GBK) and arguments (UTF-8 as the system gives them).
std::string FormatCommandLine(const std::string& strModulePath, const std::vector<std::string>& args);

// "C:\WINDOWS". Returns its length, or the size needed (with the NUL) when
// uSize is too small, leaving the buffer untouched.
UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize);

// Deletes a file; FALSE when it does not exist, is a folder, or is held open
// by a CFile (no open of the platform shares deletion).
BOOL DeleteFileA(LPCSTR lpFileName);

// FILE_ATTRIBUTE_DIRECTORY / _READONLY / _HIDDEN (a name starting with '.'),
// FILE_ATTRIBUTE_NORMAL when none applies; INVALID_FILE_ATTRIBUTES when the
// path does not exist.
DWORD GetFileAttributesA(LPCSTR lpFileName);

// Makes one folder (its parent must exist); FALSE when it cannot or exists.
BOOL CreateDirectoryA(LPCSTR lpPathName, LPVOID lpSecurityAttributes);
