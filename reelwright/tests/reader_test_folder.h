// A temporary folder that the tests reach as drive T:, with helpers to write
// files into it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/temp_drive.h"

class ReaderTestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_drive.Ok());
    m_strDir = m_drive.Dir();
  }
  void TearDown() override { EXPECT_TRUE(m_drive.Remove()); }
  // Writes bytes to a file of the folder; returns its Windows-style path.
  std::string Write(const std::string& name, const std::string& bytes) { return m_drive.Write(name, bytes); }
  TempDrive m_drive{'T'};
  std::string m_strDir;
};
