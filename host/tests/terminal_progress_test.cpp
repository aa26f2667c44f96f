#include "host/terminal_progress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

// Every width gets a line shorter than itself (a line as wide as the
// terminal wraps on some), with the percent while there is room for it.
TEST(TerminalProgress, TheBarNeverWraps) {
  for (int nColumns = 1; nColumns <= 120; ++nColumns) {
    for (int nPercent : {0, 7, 42, 100}) {
      const std::string line = FormatBarLine(nPercent, 3723000, nColumns);
      EXPECT_LT(static_cast<int>(line.size()), std::max(nColumns, 1)) << nColumns << ": " << line;
      if (nColumns >= 6) {
        EXPECT_NE(line.find(std::to_string(nPercent) + "%"), std::string::npos) << nColumns << ": " << line;
      }
    }
  }
  // What a narrower terminal leaves out: the time taken first, then the
  // time left.
  EXPECT_NE(FormatBarLine(42, 12000, 38).find("]  42%  0:16 left"), std::string::npos);
  EXPECT_EQ(FormatBarLine(42, 12000, 38).find("elapsed"), std::string::npos);
  EXPECT_EQ(FormatBarLine(42, 12000, 20).substr(FormatBarLine(42, 12000, 20).find(']')), "]  42%");
  EXPECT_EQ(FormatBarLine(42, 12000, 4), "42%");
}

// percents: updates; a last 0 stands for "succeeded".
std::string Capture(bool bTerminal, const std::vector<int>& percents, bool bSucceeded = true) {
  char* pBuffer = nullptr;
  size_t nSize = 0;
  std::FILE* p = open_memstream(&pBuffer, &nSize);
  TerminalProgress progress(p, bTerminal, 60);
  long long nMs = 0;
  for (int n : percents) progress.Update(n, nMs += 1000);
  if (bSucceeded) progress.Succeeded(nMs += 1000);
  progress.Finish("done");
  std::fclose(p);
  std::string s(pBuffer, nSize);
  free(pBuffer);
  return s;
}

// A pipe or log gets a plain line per tenth reached; a terminal one line
// redrawn in place.
TEST(TerminalProgress, PlainLinesWhenNotATerminal) {
  EXPECT_EQ(Capture(false, {0, 5, 12, 13, 38}),
            "export 0%, 0:01 elapsed\n"
            "export 12%, 0:03 elapsed, about 0:22 left\n"
            "export 38%, 0:05 elapsed, about 0:08 left\n"
            "export 100%, 0:06 elapsed\n"
            "done\n");
  const std::string tty = Capture(true, {0, 50, 99});
  EXPECT_EQ(tty.find('\n'), tty.rfind("\ndone\n"));
  EXPECT_EQ(tty.rfind('\r', 0), 0u);
  EXPECT_NE(tty.find("\x1b[K"), std::string::npos);
}

// Reelwright's progress may reach 100 before the export fails: only the
// verdict of success shows the whole.
TEST(TerminalProgress, OnlySuccessShowsAHundred) {
  for (bool bTerminal : {false, true}) {
    const std::string failed = Capture(bTerminal, {40, 100, 100}, false);
    EXPECT_EQ(failed.find("100%"), std::string::npos) << failed;
    EXPECT_NE(failed.find("99%"), std::string::npos) << failed;
    const std::string done = Capture(bTerminal, {40, 100}, true);
    EXPECT_NE(done.find("100%"), std::string::npos) << done;
  }
}

// On a terminal the bar follows the terminal's width as it changes.
TEST(TerminalProgress, FollowsTheTerminalsWidth) {
  const int nMaster = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(nMaster, 0);
  ASSERT_EQ(grantpt(nMaster), 0);
  ASSERT_EQ(unlockpt(nMaster), 0);
  const int nSlave = open(ptsname(nMaster), O_RDWR | O_NOCTTY);
  ASSERT_GE(nSlave, 0);
  auto Resize = [&](unsigned short nColumns) {
    winsize ws{};
    ws.ws_col = nColumns;
    ws.ws_row = 24;
    ASSERT_EQ(ioctl(nMaster, TIOCSWINSZ, &ws), 0);
  };
  // The next redrawn line, as the terminal gets it.
  auto NextLine = [&]() {
    std::string got;
    while (got.find("\x1b[K") == std::string::npos) {
      pollfd p{nMaster, POLLIN, 0};
      if (poll(&p, 1, 10000) != 1) break;
      char buffer[256];
      const ssize_t n = read(nMaster, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    const size_t nStart = got.rfind('\r');
    return got.substr(nStart == std::string::npos ? 0 : nStart + 1, got.find("\x1b[K") - nStart - 1);
  };
  Resize(30);
  std::FILE* pOut = fdopen(nSlave, "w");
  ASSERT_NE(pOut, nullptr);
  TerminalProgress progress(pOut, true, TerminalColumns(nSlave));
  progress.FollowWidth(nSlave);
  progress.Update(42, 12000);
  const std::string narrow = NextLine();
  EXPECT_LT(narrow.size(), 30u) << narrow;
  EXPECT_NE(narrow.find("42%"), std::string::npos) << narrow;
  Resize(100);
  raise(SIGWINCH);
  progress.Update(42, 12000);
  const std::string wide = NextLine();
  EXPECT_EQ(wide, FormatBarLine(42, 12000, 100));
  EXPECT_NE(wide.find("elapsed"), std::string::npos) << wide;
  std::fclose(pOut);
  close(nMaster);
}

}  // namespace
}  // namespace host
