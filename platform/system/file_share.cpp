/*
 * Opens files under an advisory flock chosen from the share mode, and tests whether a file is
 * locked by another open. The open goes in steps: open without truncating, refuse folders, take
 * the lock, then truncate. The lock belongs to the returned descriptor, so the caller keeps it by
 * keeping that open.
 */
#include "platform/system/file_share.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ShareOpenResult ResultOfErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return ShareOpenResult::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return ShareOpenResult::AccessDenied;
    // Opening a folder for writing fails with this code; a read-only open succeeds and is caught
    // by the fstat check instead.
    case EISDIR:
      return ShareOpenResult::IsFolder;
    default:
      return ShareOpenResult::Failed;
  }
}

}  // namespace

int OpenFileShared(const std::string& strUnixPath, int nFlags, DWORD dwShareMode, ShareOpenResult* pResult) {
  ShareOpenResult dummy;
  if (!pResult) pResult = &dummy;
  if (strUnixPath.empty()) {
    *pResult = ShareOpenResult::NotFound;
    return -1;
  }
  bool bTruncate = (nFlags & O_TRUNC) != 0;
  // Non-blocking so that a FIFO cannot stall the open; blocking again below.
  int fd = open(strUnixPath.c_str(), (nFlags & ~O_TRUNC) | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    *pResult = ResultOfErrno(errno);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    *pResult = ShareOpenResult::IsFolder;
    return -1;
  }
  // Only the read bit decides: share mode 0 or FILE_SHARE_WRITE alone locks exclusively,
  // FILE_SHARE_READ with or without other bits locks shared.
  bool bExclusive = (dwShareMode & FILE_SHARE_READ) == 0;
  int r;
  do {
    r = flock(fd, (bExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    // Saved first because close may overwrite errno.
    int err = errno;
    close(fd);
    // File systems without flock support: open without the guard.
    if (err != EWOULDBLOCK) {
      fd = open(strUnixPath.c_str(), (nFlags & ~(O_TRUNC | O_CREAT)) | O_CLOEXEC);
      if (fd >= 0 && (!bTruncate || ftruncate(fd, 0) == 0)) {
        *pResult = ShareOpenResult::Ok;
        return fd;
      }
      if (fd >= 0) close(fd);
      *pResult = ShareOpenResult::Failed;
      return -1;
    }
    *pResult = ShareOpenResult::SharingViolation;
    return -1;
  }
  if (bTruncate && ftruncate(fd, 0) != 0) {
    close(fd);
    *pResult = ShareOpenResult::AccessDenied;
    return -1;
  }
  *pResult = ShareOpenResult::Ok;
  return fd;
}

BOOL IsFileHeldOpen(const std::string& strUnixPath) {
  int fd = open(strUnixPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FALSE;
  // An exclusive request conflicts with shared and exclusive locks alike, even those of other
  // opens in this same process. If it succeeds, the close below drops it again.
  BOOL bHeld = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return bHeld;
}
