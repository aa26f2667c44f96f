/*
 * Exercises the string list and the pointer list through positions, the node handles that adding
 * calls return and later calls insert around, look up or remove. Each test builds one list and
 * keeps changing it, so every expectation rests on the steps before it. Contents are read from
 * both ends, since a wrong back link would not show going forward.
 */
#include "platform/afx/afx_coll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Forward(const CStringList& list) {
  std::vector<std::string> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos).Str());
  return out;
}

// Walks from the tail but inserts each string at the front, so the result compares with the same
// expected vector as Forward.
std::vector<std::string> Backward(const CStringList& list) {
  std::vector<std::string> out;
  for (POSITION pos = list.GetTailPosition(); pos;) out.insert(out.begin(), list.GetPrev(pos).Str());
  return out;
}

TEST(CStringListTest, AddInsertRemoveKeepBothDirectionsInStep) {
  CStringList list;
  EXPECT_TRUE(list.IsEmpty());
  POSITION b = list.AddTail("b");
  list.AddHead("a");
  POSITION d = list.AddTail(CString("d"));
  list.InsertBefore(d, "c");
  list.InsertAfter(d, "e");
  list.InsertBefore(nullptr, "head");
  list.InsertAfter(nullptr, "tail");
  const std::vector<std::string> all = {"head", "a", "b", "c", "d", "e", "tail"};
  EXPECT_EQ(Forward(list), all);
  EXPECT_EQ(Backward(list), all);
  EXPECT_EQ(list.GetCount(), 7);

  list.SetAt(b, "B");
  EXPECT_STREQ(list.GetAt(b), "B");
  EXPECT_EQ(list.Find("B"), b);
  // The search starts after the given position, so b does not find itself.
  EXPECT_EQ(list.Find("B", b), nullptr);
  EXPECT_EQ(list.Find("zzz"), nullptr);
  EXPECT_EQ(list.FindIndex(2), b);
  EXPECT_EQ(list.FindIndex(7), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);

  EXPECT_STREQ(list.RemoveHead(), "head");
  EXPECT_STREQ(list.RemoveTail(), "tail");
  list.RemoveAt(d);
  // At this point the list is a, B, c, e, so the head removed is "a".
  list.RemoveAt(list.GetHeadPosition());
  EXPECT_EQ(Forward(list), (std::vector<std::string>{"B", "c", "e"}));
  EXPECT_EQ(Backward(list), (std::vector<std::string>{"B", "c", "e"}));
  EXPECT_STREQ(list.GetHead(), "B");
  EXPECT_STREQ(list.GetTail(), "e");

  CStringList other;
  other.AddTail("x");
  other.AddTail(&list);
  // Adding a list to itself must copy just the four strings present at the start, not chase its
  // own growing end.
  other.AddHead(&other);
  EXPECT_EQ(Forward(other), (std::vector<std::string>{"x", "B", "c", "e", "x", "B", "c", "e"}));

  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  // Misuse reads defaults instead of crashing.
  EXPECT_STREQ(list.RemoveHead(), "");
  POSITION none = nullptr;
  EXPECT_STREQ(list.GetNext(none), "");
}

TEST(CPtrListTest, NodesComeFromBlocksAndAreReused) {
  int values[30];
  CPtrList list(4);
  std::vector<char*> nodes;
  for (int i = 0; i < 4; ++i) nodes.push_back(reinterpret_cast<char*>(list.AddTail(&values[i])));
  // The four nodes of the first block are consecutive in memory.
  std::ptrdiff_t stride = nodes[1] - nodes[0];
  EXPECT_GT(stride, 0);
  EXPECT_EQ(nodes[2] - nodes[1], stride);
  EXPECT_EQ(nodes[3] - nodes[2], stride);
  // A removed node is the next one handed out.
  POSITION second = reinterpret_cast<POSITION>(nodes[1]);
  list.RemoveAt(second);
  EXPECT_EQ(list.AddHead(&values[9]), second);
  for (int i = 4; i < 30; ++i) list.AddTail(&values[i]);
  EXPECT_EQ(list.GetCount(), 30);
  EXPECT_EQ(list.GetHead(), &values[9]);
  // values[9] took the head and values[1] is gone, so from index 2 on index and value number
  // agree.
  EXPECT_EQ(list.Find(&values[17]), list.FindIndex(17));
  while (!list.IsEmpty()) list.RemoveHead();
  EXPECT_EQ(list.GetTailPosition(), nullptr);
  EXPECT_EQ(list.RemoveTail(), nullptr);
}

}  // namespace
