#include "platform/controls/edit_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/gbk_text.h"

namespace controls {
namespace {

// "年" in GBK is C4 EA; its trail byte lies in the lead-byte range too, so
// only a walk from the start finds the boundaries.
const std::string kMixed = Gbk(u8"a年年b");

TEST(EditTextTest, DoubleByteCharactersAreOneUnit) {
  EditText t;
  t.SetText(kMixed);
  EXPECT_EQ(t.Length(), 6);
  EXPECT_EQ(t.NextBoundary(1), 3);
  EXPECT_EQ(t.NextBoundary(3), 5);
  EXPECT_EQ(t.PrevBoundary(5), 3);
  EXPECT_EQ(t.Boundary(2), 1);  // inside the first 年
  EXPECT_EQ(t.Boundary(4), 3);  // inside the second
  t.SetSel(4, 4);
  EXPECT_EQ(t.Caret(), 3);
  t.MoveTo(5, false);
  ASSERT_TRUE(t.Backspace());
  EXPECT_EQ(t.Text(), Gbk(u8"a年b"));
  EXPECT_EQ(t.Caret(), 3);
  t.MoveTo(1, false);
  ASSERT_TRUE(t.Delete());
  EXPECT_EQ(t.Text(), "ab");
}

TEST(EditTextTest, SetSelFollowsTheEditMessageRules) {
  EditText t;
  t.SetText("hello");
  t.SetSel(0, -1);
  EXPECT_EQ(t.SelStart(), 0);
  EXPECT_EQ(t.SelEnd(), 5);
  EXPECT_EQ(t.Caret(), 5);
  t.SetSel(4, 1);  // reversed: the caret is at 1
  EXPECT_EQ(t.SelStart(), 1);
  EXPECT_EQ(t.SelEnd(), 4);
  EXPECT_EQ(t.Caret(), 1);
  t.SetSel(-1, 3);  // drops the selection, the caret stays
  EXPECT_FALSE(t.HasSelection());
  EXPECT_EQ(t.Caret(), 1);
  t.SetSel(2, 99);
  EXPECT_EQ(t.SelEnd(), 5);
}

TEST(EditTextTest, ReplaceKeepsToTheLimitWithoutSplittingCharacters) {
  EditText t;
  t.SetText("12");
  t.MoveTo(2, false);
  bool bCut = false;
  EXPECT_TRUE(t.Replace(Gbk(u8"3年"), 4, &bCut));  // room for "3" only: 年 would pass the limit
  EXPECT_TRUE(bCut);
  EXPECT_EQ(t.Text(), "123");
  EXPECT_FALSE(t.Replace("4", 3, &bCut));
  EXPECT_TRUE(bCut);
  // Replacing a selection frees its room first.
  t.SetSel(0, 3);
  EXPECT_TRUE(t.Replace(Gbk(u8"年"), 3, &bCut));
  EXPECT_FALSE(bCut);
  EXPECT_EQ(t.Text(), Gbk(u8"年"));
  EXPECT_EQ(t.Caret(), 2);
}

TEST(EditTextTest, WordAtGroupsLettersAndDoubleByteRuns) {
  EditText t;
  t.SetText(Gbk(u8"ab cd年年!"));
  int s = 0, e = 0;
  t.WordAt(4, &s, &e);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(e, 5);
  t.WordAt(6, &s, &e);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(e, 9);
}

}  // namespace
}  // namespace controls
