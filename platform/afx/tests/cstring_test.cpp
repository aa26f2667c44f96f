#include "platform/afx/cstring.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// "\xD6\xD0" is 中 (zhong); "\xB9\x5D" is a double-byte character whose trail
// byte is ']' (0x5D); "\xB1\x5B" one whose trail byte is '['; "\xC4\x61" one
// whose trail byte is 'a'.

TEST(CStringTest, ConstructsAndConverts) {
  CString a("abc");
  CString b("abcdef", 4);
  CString c('x', 3);
  CString d(static_cast<LPCSTR>(nullptr));
  EXPECT_STREQ(a, "abc");
  EXPECT_STREQ(b, "abcd");
  EXPECT_STREQ(c, "xxx");
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_EQ(a.GetLength(), 3);
  a.Empty();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_STREQ(static_cast<LPCSTR>(a), "");
}

TEST(CStringTest, IndexingAndConcatenation) {
  CString s("ab");
  s += "cd";
  s += 'e';
  s += CString("f");
  EXPECT_STREQ(s, "abcdef");
  EXPECT_EQ(s[2], 'c');
  EXPECT_EQ(s.GetAt(99), '\0');
  s.SetAt(0, 'A');
  s.SetAt(-1, 'Z');
  EXPECT_STREQ(s, "Abcdef");
  EXPECT_STREQ("x" + CString("y") + 'z', "xyz");
  // Assigning a pointer into the string itself.
  s = static_cast<LPCSTR>(s) + 2;
  EXPECT_STREQ(s, "cdef");
}

TEST(CStringTest, Comparisons) {
  CString s("abc");
  EXPECT_TRUE(s == "abc");
  EXPECT_TRUE("abc" == s);
  EXPECT_TRUE(s != "abd");
  EXPECT_TRUE(s < "abd");
  // Every byte counts: a string holding a NUL is not its prefix.
  EXPECT_FALSE(CString("TRUE\0x", 6) == "TRUE");
  EXPECT_FALSE(CString("TRUE\0x", 6) == CString("TRUE"));
  EXPECT_TRUE(CString("ab") < s);
  // Bytes compare unsigned: a GBK byte sorts after ASCII.
  EXPECT_TRUE(CString("z") < CString("\xD6\xD0"));
  EXPECT_GT(CString("\xD6\xD0").Compare("z"), 0);
  EXPECT_EQ(CString("HeLLo").CompareNoCase("hello"), 0);
  EXPECT_LT(CString("apple").CompareNoCase("BANANA"), 0);
  // The trail byte 'a' of a double-byte character is not folded.
  EXPECT_NE(CString("\xC4\x61").CompareNoCase("\xC4\x41"), 0);
}

TEST(CStringTest, LeftRightMidClamp) {
  CString s("hello");
  EXPECT_STREQ(s.Left(2), "he");
  EXPECT_STREQ(s.Left(99), "hello");
  EXPECT_STREQ(s.Left(-1), "");
  EXPECT_STREQ(s.Right(3), "llo");
  EXPECT_STREQ(s.Right(99), "hello");
  EXPECT_STREQ(s.Mid(1), "ello");
  EXPECT_STREQ(s.Mid(1, 2), "el");
  EXPECT_STREQ(s.Mid(4, 99), "o");
  EXPECT_STREQ(s.Mid(99), "");
  EXPECT_STREQ(s.Mid(-3, 2), "he");
}

struct FindCase {
  const char* text;
  char ch;
  int nStart;
  int nFind;
  int nReverse;
};

TEST(CStringTest, FindCharSkipsTrailBytes) {
  const FindCase cases[] = {
      {"a]b]", ']', 0, 1, 3},
      {"a]b]", ']', 2, 3, 3},
      {"\xB9\x5D]", ']', 0, 2, 2},          // trail byte 0x5D is not ']'
      {"\xB9\x5D", ']', 0, -1, -1},         // only a trail byte
      {"\xB9\x5D\xB9\x5D", ']', 1, -1, -1},  // start inside a character
      {"x\xB1\x5B[", '[', 0, 3, 3},
      {"\xD6\xD0:", ':', 0, 2, 2},
      {"\x81]", ']', 0, -1, -1},  // 0x81 0x5D is one character
      {"]\x81", ']', 0, 0, 0},    // a lead byte at the end stands alone
      {"\x81\x7F]", ']', 0, 2, 2},  // 0x7F cannot trail: three characters
      {"abc", 'z', 0, -1, -1},
      {"abc", 'a', 5, -1, 0},
  };
  for (const FindCase& c : cases) {
    CString s(c.text);
    EXPECT_EQ(s.Find(c.ch, c.nStart), c.nFind) << c.text;
    EXPECT_EQ(s.ReverseFind(c.ch), c.nReverse) << c.text;
  }
}

TEST(CStringTest, FindSubstringOnCharacterBoundaries) {
  EXPECT_EQ(CString("hello world").Find("world"), 6);
  EXPECT_EQ(CString("hello").Find("lo", 4), -1);
  EXPECT_EQ(CString("hello").Find(""), 0);
  // "]x" after a lead byte: its ']' is a trail byte, so it does not match.
  EXPECT_EQ(CString("\xB9]x]x").Find("]x"), 3);
  EXPECT_EQ(CString("a\xD6\xD0").Find("\xD6\xD0"), 1);
  EXPECT_EQ(CString("a:b.c").FindOneOf(".:"), 1);
  EXPECT_EQ(CString("\xB9.").FindOneOf("."), 1);   // 0x2E cannot trail
  EXPECT_EQ(CString("\xB1[").FindOneOf("[:"), -1);  // 0x5B here is a trail byte
}

TEST(CStringTest, FormatIsLocaleIndependent) {
  CString s;
  s.Format("%d|%s|%.2f|%05.1f", 42, "x", 3.14159, 2.5);
  EXPECT_STREQ(s, "42|x|3.14|002.5");
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "no de_DE.UTF-8 locale: run scripts/install-deps.sh";
  const std::string strPoint = std::localeconv()->decimal_point;
  s.Format("%.1f", 1.5);
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(strPoint, ",");
  EXPECT_STREQ(s, "1.5");
  std::string big(1000, 'q');
  s.Format("<%s>", big.c_str());
  EXPECT_EQ(s.GetLength(), 1002);
}

TEST(CStringTest, TrimKeepsDoubleByteCharacters) {
  CString s("  \t abc \r\n");
  s.TrimLeft();
  EXPECT_STREQ(s, "abc \r\n");
  s.TrimRight();
  EXPECT_STREQ(s, "abc");
  // 0xA1 0x40: a double-byte character whose trail byte is '@'.
  CString t("@@\xA1@@@");
  t.TrimRight('@');
  EXPECT_STREQ(t, "@@\xA1@");
  t.TrimLeft('@');
  EXPECT_STREQ(t, "\xA1@");
  CString u("xy-abc-yx");
  u.TrimLeft("xy");
  u.TrimRight("xy");
  EXPECT_STREQ(u, "-abc-");
}

TEST(CStringTest, CaseChangesSkipDoubleByteCharacters) {
  CString s("Ab\xC4\x61z");
  s.MakeUpper();
  EXPECT_STREQ(s, "AB\xC4\x61Z");
  s.MakeLower();
  EXPECT_STREQ(s, "ab\xC4\x61z");
}

TEST(CStringTest, ReplaceRemoveInsertDelete) {
  CString s("a.b.c");
  EXPECT_EQ(s.Replace('.', '/'), 2);
  EXPECT_STREQ(s, "a/b/c");
  CString t("\xB9\x5D]");
  EXPECT_EQ(t.Replace(']', ')'), 1);
  EXPECT_STREQ(t, "\xB9\x5D)");
  CString u("one two one");
  EXPECT_EQ(u.Replace("one", "three"), 2);
  EXPECT_STREQ(u, "three two three");
  EXPECT_EQ(u.Replace("zzz", "y"), 0);
  EXPECT_EQ(u.Replace("three ", ""), 1);
  EXPECT_STREQ(u, "two three");
  CString v("a]b\xB9]");
  EXPECT_EQ(v.Remove(']'), 1);
  EXPECT_STREQ(v, "ab\xB9]");
  CString w("ac");
  w.Insert(1, 'b');
  w.Insert(99, "de");
  EXPECT_STREQ(w, "abcde");
  w.Delete(1, 2);
  EXPECT_STREQ(w, "ade");
}

TEST(CStringTest, BufferAccess) {
  CString s("abc");
  char* p = s.GetBuffer(10);
  std::snprintf(p, 11, "%s", "0123456");
  s.ReleaseBuffer();
  EXPECT_STREQ(s, "0123456");
  EXPECT_EQ(s.GetLength(), 7);
  p = s.GetBuffer(0);
  p[1] = 'X';
  s.ReleaseBuffer(3);
  EXPECT_STREQ(s, "0X2");
  p = s.GetBufferSetLength(5);
  p[3] = 'y';
  p[4] = 'z';
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_EQ(s[4], 'z');
}

}  // namespace
