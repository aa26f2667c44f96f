/*
 * Gives a test its own drive letter: a new temporary directory, announced through an environment
 * variable named after the letter. Remove, which the destructor also calls, restores the variable
 * and deletes the directory.
 */
#include "platform/testing/temp_drive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <unistd.h>

TempDrive::TempDrive(char chDrive) : m_chDrive(chDrive), m_strVariable(std::string("PLATFORM_DRIVE_") + chDrive) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  const std::string strTemplate = ((ec ? std::filesystem::path("/tmp") : base) / "pl_drive_XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable, terminated copy.
  std::vector<char> buffer(strTemplate.begin(), strTemplate.end());
  buffer.push_back('\0');
  // On failure m_strDir stays empty and the environment is untouched, which leaves Remove nothing
  // to undo.
  if (mkdtemp(buffer.data()) == nullptr) return;
  m_strDir = buffer.data();
  // Saved before setenv overwrites it.
  if (const char* pszOld = std::getenv(m_strVariable.c_str())) m_oldValue = pszOld;
  setenv(m_strVariable.c_str(), m_strDir.c_str(), 1);
}

TempDrive::~TempDrive() { Remove(); }

std::string TempDrive::UnixPath(const std::string& name) const { return m_strDir + "/" + name; }

std::string TempDrive::WindowsPath(const std::string& name) const {
  std::string path = std::string(1, m_chDrive) + ":\\" + name;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string TempDrive::Write(const std::string& name, const std::string& bytes) const {
  // Folders inside name must already exist, because ofstream creates none.
  std::ofstream out(UnixPath(name), std::ios::binary);
  out << bytes;
  return WindowsPath(name);
}

std::string TempDrive::Read(const std::string& name) const {
  std::ifstream in(UnixPath(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDrive::Remove() {
  if (m_strDir.empty()) return true;
  if (m_oldValue) {
    setenv(m_strVariable.c_str(), m_oldValue->c_str(), 1);
  } else {
    unsetenv(m_strVariable.c_str());
  }
  std::error_code ec;
  std::filesystem::remove_all(m_strDir, ec);
  const bool bGone = !ec && !std::filesystem::exists(m_strDir, ec);
  // Clearing the path turns later calls into no-ops, including the destructor's, even when the
  // deletion failed.
  m_strDir.clear();
  return bGone;
}
