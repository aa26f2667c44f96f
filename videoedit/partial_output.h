// The file an export writes before it becomes the output. Where the file
// system allows it, the file has no name while it is written (O_TMPFILE in
// the output's folder), so a process that is killed leaves nothing behind;
// it is linked under a hidden name and renamed onto the output only when
// complete. Elsewhere it is a hidden file beside the output,
// ".NAME.part-NNNNNN.EXT", locked (flock) for as long as its writer lives,
// so that the next export to that output removes the ones nobody holds.
#pragma once

#include <sys/types.h>

#include <string>

namespace videoedit {

class PartialOutput {
 public:
  PartialOutput() = default;
  ~PartialOutput();  // discards a file not committed
  PartialOutput(const PartialOutput&) = delete;
  PartialOutput& operator=(const PartialOutput&) = delete;

  // Makes the file for `output` with the usual permissions (0644 less the
  // umask). FALSE with *error ("cannot write OUTPUT: reason") when the
  // folder cannot take one.
  bool Create(const std::string& output, std::string* error);
  // The path the encoder opens, for writing and for reading back.
  const std::string& WritePath() const { return m_strWritePath; }
  // Whether the file has no name while it is written.
  bool IsUnnamed() const { return m_nFd >= 0 && m_strNamedPath.empty(); }
  // Puts the complete file in place of the output in one step. FALSE with
  // *error when it cannot; the file is discarded then.
  bool Commit(std::string* error);
  // Removes the file (nothing when committed or never made).
  void Discard();

 private:
  int m_nFd = -1;  // holds the file and its lock
  std::string m_strOutput;
  std::string m_strWritePath;
  std::string m_strNamedPath;  // empty while unnamed
};

// Removes the partial files of `output` in its folder that no writer holds
// (their lock can be taken); returns how many. Only names of the partial
// pattern of this output are looked at, and only regular files removed.
int RemoveStalePartials(const std::string& output);

// Whether `fileName` (without a folder) is a partial file name of the
// output named `outputName`.
bool IsPartialNameOf(const std::string& fileName, const std::string& outputName);

// A seam for tests of file systems without O_TMPFILE: opens an unnamed
// file in `folder` as open(folder, O_TMPFILE | flags, mode) does (-1 with
// errno on failure). Null restores the real one.
using UnnamedFileOpener = int (*)(const char* folder, int flags, mode_t mode);
void SetUnnamedFileOpener(UnnamedFileOpener opener);

}  // namespace videoedit
