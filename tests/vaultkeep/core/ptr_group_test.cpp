/*
 * Checks a group of pointers that owns its elements, and a text key that owns its text. The group
 * tests watch the capacity double from 16 and use a counter of live instances to see when elements
 * are deleted: with the group, on clearing, or at once when an append fails. The counter is
 * static, so the fixture zeroes it before each test.
 */
#include "vaultkeep/core/ptr_group.h"

#include <gtest/gtest.h>

#include "vaultkeep/core/core_alloc.h"
#include "vaultkeep/core/tkey.h"
#include "vaultkeep/core/tstring.h"

namespace {

// Counts the live instances, to see what a group deletes.
struct Tracked {
  static int live;
  explicit Tracked(int v) : value(v) { ++live; }
  ~Tracked() { --live; }
  int value;
};
int Tracked::live = 0;

class PtrGroupTest : public ::testing::Test {
 protected:
  void SetUp() override { Tracked::live = 0; }
};

TEST_F(PtrGroupTest, SeventeenthAppendDoublesTheCapacity) {
  TPtrGroup<TString> group;
  EXPECT_EQ(group.Capacity(), 16);
  for (int32_t i = 0; i < 16; ++i) ASSERT_TRUE(group.Append(new TString(i)));
  EXPECT_EQ(group.Capacity(), 16);
  ASSERT_TRUE(group.Append(new TString(16)));
  EXPECT_EQ(group.Capacity(), 32);
  EXPECT_EQ(group.Count(), 17);
  for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(group[i]->NumberValue(), i);
}

TEST_F(PtrGroupTest, OutsideTheElementsGivesNull) {
  TPtrGroup<TString> group;
  EXPECT_EQ(group.At(0), nullptr);
  group.Append(new TString("only"));
  EXPECT_STREQ(group.At(0)->Text(), "only");
  for (int32_t index : {-1, 1, 16, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(group.At(index), nullptr) << index;
    EXPECT_EQ(group[index], nullptr) << index;
  }
}

TEST_F(PtrGroupTest, DestructorDeletesEveryElement) {
  {
    TPtrGroup<Tracked> group;
    for (int i = 0; i < 40; ++i) group.Append(new Tracked(i));
    // A null element takes a place but leaves nothing to delete: 41 elements, 40 live instances.
    group.Append(nullptr);
    EXPECT_EQ(Tracked::live, 40);
    EXPECT_EQ(group.Count(), 41);
    EXPECT_EQ(group.At(39)->value, 39);
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST_F(PtrGroupTest, ClearDeletesTheElementsAndKeepsTheRoom) {
  TPtrGroup<Tracked> group;
  // Twenty elements force one doubling, from 16 to 32, and clearing keeps that capacity.
  for (int i = 0; i < 20; ++i) group.Append(new Tracked(i));
  group.Clear();
  EXPECT_EQ(Tracked::live, 0);
  EXPECT_EQ(group.Count(), 0);
  EXPECT_EQ(group.Capacity(), 32);
  EXPECT_EQ(group.At(0), nullptr);
  group.Append(new Tracked(7));
  EXPECT_EQ(group.At(0)->value, 7);
}

TEST_F(PtrGroupTest, ItemThatCannotBeAddedIsDeleted) {
  TPtrGroup<Tracked> group;
  // Sixteen elements fill the first capacity, so the next append has to allocate. The old
  // allocator goes back before the checks, so that only this append meets the failing one.
  for (int i = 0; i < 16; ++i) group.Append(new Tracked(i));
  CoreAllocator previous = SetCoreAllocator([](size_t) -> void* { return nullptr; });
  bool added = group.Append(new Tracked(16));
  SetCoreAllocator(previous);
  EXPECT_FALSE(added);
  EXPECT_EQ(group.Count(), 16);
  EXPECT_EQ(group.Capacity(), 16);
  EXPECT_EQ(Tracked::live, 16);
  EXPECT_EQ(group.At(16), nullptr);
}

TEST(TKeyTest, CopiesAreItsOwn) {
  char text[] = "alpha";
  TKey key(text);
  text[0] = 'X';
  EXPECT_STREQ(key.Text(), "alpha");
  TKey copy(key);
  EXPECT_NE(copy.Text(), key.Text());
  TKey other("beta");
  other = key;
  EXPECT_STREQ(other.Text(), "alpha");
  EXPECT_NE(other.Text(), key.Text());
  other = other;
  EXPECT_STREQ(other.Text(), "alpha");
  // The source lies inside the key's own text, so it must be copied before the old text is
  // released.
  other = other.Text() + 2;
  EXPECT_STREQ(other.Text(), "pha");
}

}  // namespace
