// Share modes across processes. Every file open of the platform takes an
// advisory lock (flock) on the file it opens: an open that shares nothing, or
// denies reading, takes an exclusive lock and fails while anyone else holds
// the file open; every other open takes a shared lock and fails while an
// exclusive one is held. Locks end with the open file (also when a process
// dies), so a file held by a crashed process is free again.
#pragma once

#include <string>

#include "platform/base/win_types.h"

#ifndef FILE_SHARE_READ
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
#endif

enum class ShareOpenResult { Ok, NotFound, SharingViolation, AccessDenied, IsFolder, Failed };

// Opens a Unix path with open(2) flags and a Win32 share mode, holding the
// lock that the share mode asks for. O_TRUNC is applied only once the lock is
// held, so a refused open never truncates another process's file. Folders are
// refused. Returns the descriptor or -1 with the reason in *pResult.
int OpenFileShared(const std::string& strUnixPath, int nFlags, DWORD dwShareMode, ShareOpenResult* pResult);

// TRUE when another open of the platform holds the file (any lock).
BOOL IsFileHeldOpen(const std::string& strUnixPath);
