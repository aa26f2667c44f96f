// A temporary folder for a test, removed afterwards, and helpers to write
// and read its files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

// Gives each test its own folder: SetUp creates it, Path, Write and Read work on files in it, and
// TearDown deletes the whole tree.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template must be a writable array, not a literal.
    char tmpl[] = "/tmp/host_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_strDir = tmpl;
  }
  void TearDown() override {
    // Only presence counts: even an empty HOST_TEST_KEEP keeps the folder.
    if (std::getenv("HOST_TEST_KEEP") != nullptr) return;
    std::error_code ec;
    std::filesystem::remove_all(m_strDir, ec);
    EXPECT_FALSE(ec) << ec.message();
  }
  std::string Path(const std::string& name) const { return m_strDir + "/" + name; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << bytes;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string m_strDir;
};
