#include "host/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "host/tests/temp_folder.h"

namespace host {
namespace {

class ChildProcessTest : public TempFolderTest {};

TEST_F(ChildProcessTest, ExitCodesSignalsAndTheAddedEnvironment) {
  ChildProcess child;
  std::string error;
  ASSERT_TRUE(child.Start({"/bin/sh", "-c", "printf %s \"$HOST_TEST_VALUE\" > \"$1\"; exit 3", "sh",
                           Path("env.txt")},
                          {"HOST_TEST_VALUE=seen"}, &error))
      << error;
  child.Wait();
  EXPECT_FALSE(child.Running());
  EXPECT_EQ(child.ExitCode(), 3);
  EXPECT_EQ(Read(Path("env.txt")), "seen");

  ChildProcess sleeper;
  ASSERT_TRUE(sleeper.Start({"/bin/sh", "-c", "exec sleep 30"}, {}, &error)) << error;
  EXPECT_FALSE(sleeper.Poll());
  sleeper.Signal(SIGTERM);
  sleeper.Wait();
  EXPECT_EQ(sleeper.ExitCode(), -1);
  EXPECT_EQ(sleeper.TermSignal(), SIGTERM);
}

TEST_F(ChildProcessTest, AProgramThatCannotStartSaysWhy) {
  ChildProcess child;
  std::string error;
  EXPECT_FALSE(child.Start({Path("none")}, {}, &error));
  EXPECT_NE(error.find("cannot start"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_FALSE(child.Running());
  EXPECT_EQ(FindProgram("sh").empty(), false);
  EXPECT_EQ(FindProgram(Path("none")), "");
}

}  // namespace
}  // namespace host
