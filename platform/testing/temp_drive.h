// A temporary drive for tests: a fresh folder under the system's temporary
// folder that the platform's file functions reach as a drive letter
// ("T:\a.txt"). The folder goes, with everything in it, and the letter's
// earlier mapping comes back when the drive is removed or destroyed.
//
//   TempDrive drive('T');
//   ASSERT_TRUE(drive.Ok());
//   const std::string path = drive.Write("a.txt", "x");  // "T:\a.txt"
//   EXPECT_TRUE(drive.Remove());
#pragma once

#include <optional>
#include <string>

class TempDrive {
 public:
  explicit TempDrive(char chDrive = 'T');
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  // False when no folder could be made (the letter is then left as it was).
  bool Ok() const { return !m_strDir.empty(); }
  // The Unix path of the folder.
  const std::string& Dir() const { return m_strDir; }
  // The Unix path of a file or folder inside, relative to it ("sub/a.txt").
  std::string UnixPath(const std::string& name) const;
  // The same as the programs name it: "T:\" + name.
  std::string WindowsPath(const std::string& name) const;
  // Writes bytes to a file inside; returns its Windows-style path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // The bytes of a file inside (empty when it cannot be read).
  std::string Read(const std::string& name) const;
  // Restores the letter's earlier mapping and removes the folder; false when
  // the folder could not be removed completely. Later calls do nothing.
  bool Remove();

 private:
  char m_chDrive;
  std::string m_strVariable;
  std::optional<std::string> m_oldValue;
  std::string m_strDir;
};
