#include "videoedit/partial_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace videoedit {

namespace {

int OpenUnnamed(const char* folder, int flags, mode_t mode) { return open(folder, O_TMPFILE | flags, mode); }

std::atomic<UnnamedFileOpener> g_unnamedOpener{&OpenUnnamed};

constexpr int kDigits = 6;

struct OutputName {
  std::string strFolder;  // with its final '/', or empty for the current folder
  std::string strName;
  std::string strStem;
  std::string strExtension;  // with its dot, or empty
};

OutputName SplitOutput(const std::string& output) {
  OutputName n;
  const size_t slash = output.rfind('/');
  n.strFolder = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
  n.strName = slash == std::string::npos ? output : output.substr(slash + 1);
  const size_t dot = n.strName.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  n.strStem = hasExtension ? n.strName.substr(0, dot) : n.strName;
  n.strExtension = hasExtension ? n.strName.substr(dot) : std::string();
  return n;
}

std::string FolderToOpen(const OutputName& n) { return n.strFolder.empty() ? std::string(".") : n.strFolder; }

// A fresh candidate name ".stem.part-NNNNNN.ext" in the output's folder.
std::string CandidateName(const OutputName& n) {
  static std::atomic<unsigned> s_nCounter{0};
  const unsigned number = (static_cast<unsigned>(getpid()) * 7919u + s_nCounter++) % 1000000u;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%06u", number);
  return n.strFolder + "." + n.strStem + ".part-" + suffix + n.strExtension;
}

std::string CannotWrite(const std::string& output, int error) {
  return "cannot write " + output + ": " + std::strerror(error);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `path` still names the file open as `fd`.
bool StillNamed(int fd, const std::string& path) {
  struct stat byFd {};
  struct stat byName {};
  return fstat(fd, &byFd) == 0 && lstat(path.c_str(), &byName) == 0 && SameFile(byFd, byName);
}

}  // namespace

void SetUnnamedFileOpener(UnnamedFileOpener opener) { g_unnamedOpener = opener != nullptr ? opener : &OpenUnnamed; }

bool IsPartialNameOf(const std::string& fileName, const std::string& outputName) {
  const OutputName n = SplitOutput(outputName);
  if (n.strName.empty()) return false;
  const std::string prefix = "." + n.strStem + ".part-";
  if (fileName.size() != prefix.size() + kDigits + n.strExtension.size()) return false;
  if (fileName.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < prefix.size() + kDigits; ++i) {
    if (fileName[i] < '0' || fileName[i] > '9') return false;
  }
  return fileName.compare(prefix.size() + kDigits, std::string::npos, n.strExtension) == 0;
}

int RemoveStalePartials(const std::string& output) {
  const OutputName n = SplitOutput(output);
  DIR* folder = opendir(FolderToOpen(n).c_str());
  if (folder == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(folder)) {
    if (!IsPartialNameOf(entry->d_name, n.strName)) continue;
    const std::string path = n.strFolder + entry->d_name;
    // Never through a link, and never waiting on a pipe.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    // A writer holds its lock until its file is renamed or removed; with
    // the lock taken here, the name must still be that file's, or the
    // writer finished and the name is no longer a partial of ours.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path) &&
        unlink(path.c_str()) == 0) {
      ++removed;
    }
    close(fd);
  }
  closedir(folder);
  return removed;
}

PartialOutput::~PartialOutput() { Discard(); }

bool PartialOutput::Create(const std::string& output, std::string* error) {
  Discard();
  const OutputName n = SplitOutput(output);
  m_strOutput = output;
  const int fd = g_unnamedOpener.load()(FolderToOpen(n).c_str(), O_RDWR | O_CLOEXEC, 0644);
  if (fd >= 0) {
    // The lock guards the moment between the link and the rename, when the
    // file has a partial's name.
    flock(fd, LOCK_EX | LOCK_NB);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // FFmpeg opens the file again by this name (an MP4's moov is moved to
    // the front by reading the file back), so it must open here.
    const int check = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (check >= 0) {
      close(check);
      m_nFd = fd;
      m_strWritePath = path;
      return true;
    }
    close(fd);
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    if (error != nullptr) *error = CannotWrite(output, errno);
    return false;
  }
  // No unnamed files here: a named one, locked before it is used.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = CandidateName(n);
    const int named = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (named < 0) {
      if (errno == EEXIST) continue;
      if (error != nullptr) *error = CannotWrite(output, errno);
      return false;
    }
    // Taken by a clean-up that opened it before the lock: that one removes
    // it. A file system without locks keeps every partial.
    if (flock(named, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      close(named);
      continue;
    }
    if (!StillNamed(named, path)) {
      close(named);
      continue;
    }
    m_nFd = named;
    m_strWritePath = path;
    m_strNamedPath = path;
    return true;
  }
  if (error != nullptr) *error = CannotWrite(output, EEXIST);
  return false;
}

bool PartialOutput::Commit(std::string* error) {
  if (m_nFd < 0) {
    if (error != nullptr) *error = "cannot write " + m_strOutput + ": no file was made";
    return false;
  }
  if (m_strNamedPath.empty()) {
    // linkat cannot replace a file: the unnamed file gets a fresh hidden
    // name first, which the rename then moves onto the output.
    const OutputName n = SplitOutput(m_strOutput);
    for (int attempt = 0; attempt < 100 && m_strNamedPath.empty(); ++attempt) {
      const std::string path = CandidateName(n);
      if (linkat(AT_FDCWD, m_strWritePath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        m_strNamedPath = path;
      } else if (errno != EEXIST) {
        const int why = errno;
        Discard();
        if (error != nullptr) *error = CannotWrite(m_strOutput, why);
        return false;
      }
    }
    if (m_strNamedPath.empty()) {
      Discard();
      if (error != nullptr) *error = CannotWrite(m_strOutput, EEXIST);
      return false;
    }
  }
  if (rename(m_strNamedPath.c_str(), m_strOutput.c_str()) != 0) {
    const int why = errno;
    Discard();
    if (error != nullptr) *error = "cannot replace " + m_strOutput + ": " + std::strerror(why);
    return false;
  }
  close(m_nFd);
  m_nFd = -1;
  m_strNamedPath.clear();
  m_strWritePath.clear();
  return true;
}

void PartialOutput::Discard() {
  if (m_nFd < 0) return;
  // Removed while still locked, so no clean-up sees it half gone.
  if (!m_strNamedPath.empty()) unlink(m_strNamedPath.c_str());
  close(m_nFd);
  m_nFd = -1;
  m_strNamedPath.clear();
  m_strWritePath.clear();
}

}  // namespace videoedit
