/*
 * Decides from file system metadata alone whether an output path may be written. CheckOutputFile
 * tests the folder first, then, if the name already exists, its kind and whether it is one of the
 * given inputs. ProjectInputs builds that list for a manifest; a caller without one can pass its
 * own.
 */
#include "host/output_check.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace host {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

bool CheckOutputFile(const std::string& strOutput, const std::vector<std::string>& inputs, std::string* pWhy) {
  auto Refuse = [&](const std::string& why) {
    if (pWhy != nullptr) *pWhy = "\"" + strOutput + "\" " + why;
    return false;
  };
  const size_t nSlash = strOutput.rfind('/');
  // For "/a.mpg" the slash is at 0 and substr would give an empty name, so the root is used;
  // "/v/a.mpg" gives "/v".
  const std::string strFolder = nSlash == std::string::npos || nSlash == 0 ? "/" : strOutput.substr(0, nSlash);
  struct stat st {};
  if (stat(strFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Refuse("is in no folder");
  // access() tells a read-only mount too, but not so that the user knows.
  if (struct statvfs fs {}; statvfs(strFolder.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0)
    return Refuse("is on a read-only file system");
  // Adding or renaming an entry needs write and search permission on the folder itself.
  if (access(strFolder.c_str(), W_OK | X_OK) != 0) return Refuse("is in a folder that cannot be written");
  if (stat(strOutput.c_str(), &st) != 0) return true;  // a new name
  if (!S_ISREG(st.st_mode)) return Refuse(std::string("is ") + KindOf(st.st_mode) + ", not a file");
  for (const std::string& input : inputs) {
    struct stat in {};
    // Inode numbers are unique only within one device, so both must match. An input that stat
    // cannot find is passed over.
    if (stat(input.c_str(), &in) == 0 && in.st_dev == st.st_dev && in.st_ino == st.st_ino)
      return Refuse("is the project's own \"" + input + "\"");
  }
  return true;
}

std::vector<std::string> ProjectInputs(const Manifest& m, const std::string& strManifestPath) {
  std::vector<std::string> inputs{strManifestPath};
  if (m.lyrics) inputs.push_back(m.lyrics->strFile);
  for (const std::vector<MediaSpan>* spans : {&m.clips, &m.backgroundClips, &m.audio, &m.backgroundAudio}) {
    for (const MediaSpan& s : *spans) inputs.push_back(s.strPath);
  }
  return inputs;
}

}  // namespace host
