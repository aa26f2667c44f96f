#include "host/text_encoding.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// "月亮" in UTF-8 and in GBK, as bytes: telling and turning one into the
// other is what these tests check.
const std::string kMoonUtf8 = "\xE6\x9C\x88\xE4\xBA\xAE";
const std::string kMoonGbk = "\xD4\xC2\xC1\xC1";

TEST(TextEncoding, DetectsHowTheUsersFileIsWritten) {
  struct Case {
    std::string bytes;
    TextEncoding encoding;
  };
  const Case cases[] = {
      {"[00:01.00]" + kMoonUtf8, TextEncoding::kUtf8},
      {"\xEF\xBB\xBF[00:01.00]" + kMoonUtf8, TextEncoding::kUtf8WithBom},
      {"[00:01.00]" + kMoonGbk, TextEncoding::kGbk},
      {"plain ascii", TextEncoding::kUtf8},
  };
  for (const Case& c : cases) {
    std::string utf8;
    TextEncoding encoding{};
    ASSERT_TRUE(DecodeUserText(c.bytes, utf8, encoding, nullptr)) << c.bytes;
    EXPECT_EQ(encoding, c.encoding) << c.bytes;
    EXPECT_EQ(utf8.rfind("\xEF\xBB\xBF", 0), std::string::npos);
    if (c.bytes.find("[00") != std::string::npos) {
      EXPECT_EQ(utf8, "[00:01.00]" + kMoonUtf8);
    }
  }
}

TEST(TextEncoding, TextThatIsNeitherNamesItsFirstBadByte) {
  std::string utf8;
  TextEncoding encoding{};
  size_t nBad = 0;
  // 0xFF is no GBK lead byte and breaks UTF-8 as well.
  EXPECT_FALSE(DecodeUserText("ab" + kMoonGbk + "\xFFx", utf8, encoding, &nBad));
  EXPECT_EQ(nBad, 6u);
  // A byte-order mark promises UTF-8; GBK after it is an error.
  EXPECT_FALSE(DecodeUserText("\xEF\xBB\xBF" "a" + kMoonGbk, utf8, encoding, &nBad));
  EXPECT_EQ(nBad, 4u);
}

TEST(TextEncoding, CharactersGbkLacksAreReplacedAndReported) {
  std::vector<std::string> missing;
  const std::string gbk = Utf8ToGbk(kMoonUtf8 + "\xF0\x9F\x8C\x99!", &missing);
  EXPECT_EQ(gbk, kMoonGbk + "?!");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0], "\xF0\x9F\x8C\x99");
  EXPECT_EQ(GbkToUtf8(kMoonGbk), kMoonUtf8);
  EXPECT_TRUE(FitsGbk(kMoonUtf8));
  EXPECT_FALSE(FitsGbk("\xF0\x9F\x8C\x99"));
  EXPECT_FALSE(FitsGbk("\xFF"));
}

}  // namespace
}  // namespace host
