#include "host/reelwright_errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace host {
namespace {

struct Passed {
  Passed() : pFile(open_memstream(&pBuffer, &nSize)) {}
  ~Passed() {
    std::fclose(pFile);
    free(pBuffer);
  }
  std::string Text() {
    std::fflush(pFile);
    return std::string(pBuffer, nSize);
  }
  char* pBuffer = nullptr;
  size_t nSize = 0;
  std::FILE* pFile;
};

// The failure line is kept, however the pipe cut it; every other line goes
// on as it came.
TEST(ReelwrightErrors, KeepsTheFailureLineAndPassesTheRestOn) {
  struct Case {
    std::vector<std::string> pieces;
    std::string passed;
    std::string failure;
  };
  const Case cases[] = {
      {{"mlt: a warning\n", "reelwright: export failed: /v/out.mpg: no sound in /v/a.png\n"},
       "mlt: a warning\n",
       "/v/out.mpg: no sound in /v/a.png"},
      {{"reelwright: exp", "ort failed: /v/o", "ut.mpg: disk full\r\nafter\n"}, "after\n", "/v/out.mpg: disk full"},
      {{"no line end at the end"}, "no line end at the end\n", ""},
      {{"reelwright: export failed: /v/out.mpg: cut off"}, "", "/v/out.mpg: cut off"},
      {{"reelwright: other news\n", "\n"}, "reelwright: other news\n\n", ""},
      {{"  reelwright: export failed: indented\n"}, "  reelwright: export failed: indented\n", ""},
  };
  for (const Case& c : cases) {
    Passed passed;
    ReelwrightErrors errors(passed.pFile);
    for (const std::string& p : c.pieces) errors.Feed(p);
    errors.End();
    EXPECT_EQ(passed.Text(), c.passed) << c.pieces[0];
    EXPECT_EQ(errors.Failure(), c.failure) << c.pieces[0];
  }
}

// A long reason is cut at a character; a line without end is passed on in
// pieces instead of being held whole.
TEST(ReelwrightErrors, StaysBounded) {
  Passed passed;
  ReelwrightErrors errors(passed.pFile);
  std::string reason;
  for (int i = 0; i < 200; ++i) reason += "中";
  errors.Feed(std::string(kReelwrightFailurePrefix) + reason + "\n");
  EXPECT_LE(errors.Failure().size(), 243u);
  EXPECT_EQ(errors.Failure().rfind("中…"), errors.Failure().size() - 6);
  const std::string chunk(4096, 'x');
  for (int i = 0; i < 64; ++i) errors.Feed(chunk);
  EXPECT_EQ(passed.Text().size(), 64u * 4096);
}

}  // namespace
}  // namespace host
