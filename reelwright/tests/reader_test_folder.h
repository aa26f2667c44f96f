// A temporary folder that the tests reach as drive T:, with helpers to write
// files into it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

class ReaderTestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/reelwright_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_strDir = tmpl;
    setenv("PLATFORM_DRIVE_T", m_strDir.c_str(), 1);
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + m_strDir + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    unsetenv("PLATFORM_DRIVE_T");
  }
  // Writes bytes to a file of the folder; returns its Windows-style path.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream out(m_strDir + "/" + name, std::ios::binary);
    out << bytes;
    return "T:\\" + name;
  }
  std::string m_strDir;
};
