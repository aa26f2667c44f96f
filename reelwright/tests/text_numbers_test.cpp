/*
 * Table-driven checks of the number readers and the bar split, each row giving a text and its
 * expected result. The table of reals runs under a locale with a decimal comma, which is
 * process-wide state and is put back before the later checks. The bar split runs twice per row,
 * the second time with the source as one of its own outputs.
 */
#include "reelwright/text_numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <string>

namespace {

TEST(TextNumbersTest, IntegersLikeAtoiWithoutOverflow) {
  struct Case {
    const char* text;
    int nValue;
  };
  const Case cases[] = {
      {"42", 42},         {"  -17abc", -17},      {"+5", 5},     {"", 0},
      {"x1", 0},          {"\t\r\n 8", 8},        {"- 1", 0},    {"2147483647", INT_MAX},
      {"2147483648", INT_MAX}, {"-2147483648", INT_MIN}, {"-99999999999999999999", INT_MIN},
      {"99999999999999999999999999", INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadInt(c.text), c.nValue) << c.text;
  // An embedded NUL ends the digits like any other non-digit, so these five bytes give 12, not
  // 1234.
  EXPECT_EQ(ReadInt(CString("12\0" "34", 5)), 12);
}

TEST(TextNumbersTest, RealsLikeAtofInAnyLocale) {
  struct Case {
    const char* text;
    double dValue;
  };
  const Case cases[] = {
      {"1.5", 1.5},   {" -2.25x", -2.25}, {".5", 0.5},     {"5.", 5.0},  {"1e3", 1000.0}, {"1e", 1.0},
      {"1e+", 1.0},   {"2E-2", 0.02},     {"", 0.0},       {".", 0.0},   {"e5", 0.0},     {"0x10", 0.0},
      {"inf", 0.0},   {"nan", 0.0},       {"1,5", 1.0},
  };
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "no de_DE.UTF-8 locale: run scripts/install-deps.sh";
  // Read while the comma locale is active but compared only after the reset, so that a failed
  // comparison cannot leave the locale changed.
  const std::string strPoint = std::localeconv()->decimal_point;
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadReal(c.text), c.dValue) << c.text;
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(strPoint, ",");
  EXPECT_TRUE(std::isinf(ReadReal("1e400")));
  EXPECT_EQ(ReadReal("1e-400"), 0.0);
  EXPECT_TRUE(std::isinf(ToFloat(1e300)));
  EXPECT_TRUE(std::isinf(ToFloat(-1e300)));
  EXPECT_EQ(ToFloat(2.5), 2.5f);
}

TEST(TextNumbersTest, BarSplit) {
  struct Case {
    const char* text;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"a|b|c", "a", "b|c"}, {"abc", "", "abc"}, {"|x", "", "x"}, {"x|", "x", ""}, {"", "", ""},
      {"\xD5\x7C|z", "\xD5\x7C", "z"},  // the first '|' is a trail byte
  };
  for (const Case& c : cases) {
    CString first, second;
    BarSplit(c.text, first, second);
    EXPECT_STREQ(first, c.first) << c.text;
    EXPECT_STREQ(second, c.second) << c.text;
    // The source may be one of the results.
    CString a(c.text), b;
    // For "a|b|c", a starts as the whole text and must end as "b|c" while b gets "a".
    BarSplit(a, b, a);
    EXPECT_STREQ(b, c.first);
    EXPECT_STREQ(a, c.second);
  }
}

}  // namespace
