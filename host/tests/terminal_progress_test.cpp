#include "host/terminal_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace host {
namespace {

TEST(TerminalProgress, DurationsAndTheTimeLeft) {
  EXPECT_EQ(FormatDuration(0), "0:00");
  EXPECT_EQ(FormatDuration(65999), "1:05");
  EXPECT_EQ(FormatDuration(3723000), "1:02:03");
  EXPECT_EQ(EstimateLeft(0, 5000), "");
  EXPECT_EQ(EstimateLeft(25, 10000), "0:30");
  EXPECT_EQ(EstimateLeft(100, 10000), "0:00");
}

TEST(TerminalProgress, TheBarFitsTheTerminal) {
  const std::string line = FormatBarLine(42, 12000, 80);
  EXPECT_LT(line.size(), 80u);
  EXPECT_EQ(line.find("]  42%  0:12 elapsed  0:16 left"), line.find(']'));
  const size_t nFull = line.find('.') - 1;
  const size_t nBar = line.find(']') - 1;
  EXPECT_EQ(nFull, nBar * 42 / 100);
  EXPECT_NE(FormatBarLine(0, 0, 80).find("-:-- left"), std::string::npos);
  EXPECT_EQ(FormatBarLine(100, 1000, 80).find('.'), std::string::npos);
}

std::string Capture(bool bTerminal, const std::vector<int>& percents) {
  char* pBuffer = nullptr;
  size_t nSize = 0;
  std::FILE* p = open_memstream(&pBuffer, &nSize);
  TerminalProgress progress(p, bTerminal, 60);
  long long nMs = 0;
  for (int n : percents) progress.Update(n, nMs += 1000);
  progress.Finish("done");
  std::fclose(p);
  std::string s(pBuffer, nSize);
  free(pBuffer);
  return s;
}

// A pipe or log gets a plain line per tenth reached; a terminal one line
// redrawn in place.
TEST(TerminalProgress, PlainLinesWhenNotATerminal) {
  EXPECT_EQ(Capture(false, {0, 5, 12, 13, 38, 100}),
            "export 0%, 0:01 elapsed\n"
            "export 12%, 0:03 elapsed, about 0:22 left\n"
            "export 38%, 0:05 elapsed, about 0:08 left\n"
            "export 100%, 0:06 elapsed\n"
            "done\n");
  const std::string tty = Capture(true, {0, 50, 100});
  EXPECT_EQ(tty.find('\n'), tty.rfind("\ndone\n"));
  EXPECT_EQ(tty.rfind('\r', 0), 0u);
  EXPECT_NE(tty.find("\x1b[K"), std::string::npos);
}

}  // namespace
}  // namespace host
