/*
 * Tests the GBK and UTF-8 conversions with tables of byte strings, then with the whole double-byte
 * range. Each table row gives one input with its expected result as text, where misfits are
 * marked, and as a name, where their bytes are kept. The last test feeds every possible pair
 * through DecodeGbk and takes the assigned ones back through GbkCodeOf and Utf8ToGbk, so it also
 * shows that no two pairs share a code point.
 */
#include "platform/system/gbk_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(GbkCodecTest, GbkToUtf8ReplacesOrKeepsWhatIsNotGbk) {
  struct Case {
    std::string gbk;
    std::string text;  // kReplace
    std::string name;  // kKeepBytes
  };
  // The row with a NUL inside gives its length, as a string built from the bare literal would end
  // at "a". In the row 0xD6 0x30 the second byte cannot trail, so it is read again by itself as
  // "0".
  const Case cases[] = {
      {"", "", ""},
      {std::string("a\0b", 3), std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文
      {"\xB9\x5C", "\xE7\xAD\xA1", "\xE7\xAD\xA1"},                                  // a trail byte '\'
      {"\xA1\xA1", "\xE3\x80\x80", "\xE3\x80\x80"},                                  // the full-width space
      {"\x80", "\xE2\x82\xAC", "\xE2\x82\xAC"},                                      // the euro sign
      {"a\xD6", "a" + kFffd, "a\xD6"},                                               // a lead byte at the end
      {"\xD6\x30", kFffd + "0", "\xD6\x30"},                                         // a lead byte without a trail
      {"\xFF!", kFffd + "!", "\xFF!"},                                                // never GBK
      {"\xAA\xA1x", kFffd + "x", "\xAA\xA1x"},                                        // an unassigned pair: one mark
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GbkToUtf8(c.gbk), c.text) << c.gbk;
    EXPECT_EQ(GbkToUtf8(c.gbk, GbkMisfits::kKeepBytes), c.name) << c.gbk;
  }
}

TEST(GbkCodecTest, Utf8ToGbkMarksWhatGbkLacksAndMalformedBytes) {
  struct Case {
    std::string utf8;
    std::string text;  // kReplace
    std::string name;  // kKeepBytes
    std::vector<std::string> missing;
  };
  // Malformed bytes are marked one by one: 0xE4 0xB8 before "z" gives two marks, not one for the
  // cut-off character. They do not count as missing characters; only the well-formed U+1F600 is
  // reported there.
  const Case cases[] = {
      {"", "", "", {}},
      {"\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4", {}},
      {"\xE2\x82\xAC", "\x80", "\x80", {}},
      {"a\xF0\x9F\x98\x80", "a?", "a?", {"\xF0\x9F\x98\x80"}},  // GBK lacks it
      {"\xFF", "?", "\xFF", {}},
      {"a\xE4\xB8z", "a??z", "a\xE4\xB8z", {}},     // cut off
      {"\xC0\xAF", "??", "\xC0\xAF", {}},           // overlong '/'
      {"\xED\xA0\x80", "???", "\xED\xA0\x80", {}},  // a surrogate
      {"\xF4\x90\x80\x80", "????", "\xF4\x90\x80\x80", {}},  // above U+10FFFF
  };
  for (const Case& c : cases) {
    std::vector<std::string> missing;
    EXPECT_EQ(Utf8ToGbk(c.utf8, &missing), c.text) << c.utf8;
    EXPECT_EQ(missing, c.missing) << c.utf8;
    EXPECT_EQ(Utf8ToGbk(c.utf8, nullptr, GbkMisfits::kKeepBytes), c.name) << c.utf8;
    // A '?' in the expected text comes either from malformed bytes or from a missing character. No
    // row mixes the two or has a '?' in its input, so a row is valid UTF-8 when it has no mark or
    // lists a missing character.
    EXPECT_EQ(IsUtf8(c.utf8), c.text.find('?') == std::string::npos || !c.missing.empty()) << c.utf8;
  }
}

TEST(GbkCodecTest, ExactDecodingNamesTheFirstByteThatIsNotGbk) {
  struct Case {
    std::string gbk;
    bool ok;
    size_t offset;
  };
  // In the row ending in 0xFF the pair takes offsets 0 and 1 and "x" takes 2, so the bad byte is
  // at 3. An unassigned pair is reported at its lead byte.
  const Case cases[] = {
      {"ab\xD6\xD0", true, 0}, {"ab\xD6", false, 2}, {"\xAA\xA1", false, 0}, {"\xD6\xD0x\xFF", false, 3},
      {"\xD6\x30", false, 0},
  };
  for (const Case& c : cases) {
    // Preset values show whether a failing call leaves the text alone and sets the offset.
    std::string utf8 = "before";
    size_t offset = 99;
    EXPECT_EQ(GbkToUtf8Exact(c.gbk, &utf8, &offset), c.ok) << c.gbk;
    if (c.ok) {
      EXPECT_EQ(utf8, GbkToUtf8(c.gbk));
    } else {
      EXPECT_EQ(offset, c.offset) << c.gbk;
      EXPECT_EQ(utf8, "before");
    }
  }
}

TEST(GbkCodecTest, EveryAssignedCharacterComesBackAndFramesAsTheGdiReadsIt) {
  int nAssigned = 0;
  for (unsigned nLead = 0x81; nLead <= 0xFE; ++nLead) {
    for (unsigned nTrail = 0x40; nTrail <= 0xFE; ++nTrail) {
      if (nTrail == 0x7F) continue;
      const std::string gbk{static_cast<char>(nLead), static_cast<char>(nTrail)};
      std::vector<GbkChar> chars;
      DecodeGbk(gbk.data(), 2, chars);
      // Holds for unassigned pairs too: they still frame as one character of two bytes, with code
      // point 0.
      ASSERT_EQ(chars.size(), 1u);
      EXPECT_EQ(chars[0].m_nBytes, 2);
      if (chars[0].m_nCodePoint == 0) continue;
      ++nAssigned;
      // For example 0xD6 0xD0 decodes to U+4E2D, which must give 0xD6D0 again.
      EXPECT_EQ(GbkCodeOf(chars[0].m_nCodePoint), (nLead << 8) | nTrail);
      EXPECT_EQ(Utf8ToGbk(GbkToUtf8(gbk)), gbk);
    }
  }
  // The loops visit 126 lead bytes times 190 trail bytes, 23940 pairs; the bound leaves some room
  // below the number assigned.
  EXPECT_GT(nAssigned, 21000);  // GBK assigns 21886 double-byte codes
  EXPECT_EQ(GbkCodeOf('A'), static_cast<unsigned>('A'));
  EXPECT_EQ(GbkCodeOf(0x20AC), 0x80u);
  EXPECT_EQ(GbkCodeOf(0x1F600), 0u);
}

}  // namespace
