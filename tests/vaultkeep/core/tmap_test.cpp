/*
 * Checks an ordered map from text keys to integer values that may stand for owned objects. Entries
 * are ordered without case, and by insertion between keys equal that way, yet each is found only
 * by its exact text. A recording destroyer appends to a global list, which the fixture clears, so
 * the tests see which values the map gives up and in what order; a 0 is not handed over. Other
 * tests cover the iteration cursor, the generation counter, refused keys and a long run of keys
 * that differ only in case.
 */
#include "vaultkeep/core/tmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "vaultkeep/core/core_alloc.h"
#include "vaultkeep/core/tstring.h"

namespace {

std::vector<uintptr_t> g_destroyed;

void RecordDestroyed(uintptr_t value) { g_destroyed.push_back(value); }

class TMapTest : public ::testing::Test {
 protected:
  void SetUp() override { g_destroyed.clear(); }

  // Every key and value, in iteration order.
  static std::vector<std::pair<std::string, uintptr_t>> Entries(TMap& map) {
    std::vector<std::pair<std::string, uintptr_t>> out;
    TString key;
    uintptr_t value = 0;
    // The cursor belongs to the map, so calling this helper ends a walk the test had under way.
    map.BeginIteration();
    while (map.Next(&key, &value)) out.emplace_back(key.Text(), value);
    return out;
  }
};

TEST_F(TMapTest, KeysDifferingInCaseAreSeparateEntries) {
  TMap map(&RecordDestroyed);
  map.Set("Foo", 1);
  map.Set("foo", 2);
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(map.Find("Foo"), 1u);
  EXPECT_EQ(map.Find("foo"), 2u);
  EXPECT_EQ(map.Find("FOO"), 0u);
  // The starting 99 shows that a failed lookup leaves the output untouched.
  uintptr_t value = 99;
  EXPECT_FALSE(map.Lookup("FOO", &value));
  EXPECT_EQ(value, 99u);
  EXPECT_TRUE(map.Lookup("foo", &value));
  EXPECT_EQ(value, 2u);
  // Neither spelling is stored, so both calls must leave the count at 2 and destroy nothing.
  map.Remove("FOO");
  EXPECT_EQ(map.Take("fOO"), 0u);
  EXPECT_EQ(map.Count(), 2);
  EXPECT_TRUE(g_destroyed.empty());
}

// Find gives 0 for a stored 0 and for a missing key alike; the result of Lookup tells them apart.
// Its output may be null when only presence matters.
TEST_F(TMapTest, LookupTellsAZeroValueFromAbsence) {
  TMap map;
  map.Set("zero", 0);
  uintptr_t value = 7;
  EXPECT_TRUE(map.Lookup("zero", &value));
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(map.Lookup(TString("zero"), nullptr));
  EXPECT_FALSE(map.Lookup("none", &value));
  EXPECT_EQ(map.Find("zero"), 0u);
}

TEST_F(TMapTest, IteratesWithoutCaseLaterEqualKeysAfter) {
  TMap map;
  const char* inserted[] = {"beta", "Alpha", "alpha", "BETA", "gamma", "ALPHA", "a", "Beta", "AB"};
  // The value is the place in the insertion order, from 1. Alpha, alpha and ALPHA went in as 2, 3
  // and 6 and must come out in that order, ahead of all spellings of beta.
  for (uintptr_t i = 0; i < sizeof(inserted) / sizeof(inserted[0]); ++i) map.Set(inserted[i], i + 1);
  std::vector<std::pair<std::string, uintptr_t>> expected = {
      {"a", 7},    {"AB", 9},   {"Alpha", 2}, {"alpha", 3}, {"ALPHA", 6},
      {"beta", 1}, {"BETA", 4}, {"Beta", 8},  {"gamma", 5},
  };
  EXPECT_EQ(Entries(map), expected);
}

TEST_F(TMapTest, SettingAnExistingKeyKeepsItsPlace) {
  TMap map(&RecordDestroyed);
  map.Set("k", 1);
  map.Set("K", 2);
  map.Set("k", 3);
  map.Set("K", 0);
  map.Set("K", 4);
  EXPECT_EQ(map.Count(), 2);
  std::vector<std::pair<std::string, uintptr_t>> expected = {{"k", 3}, {"K", 4}};
  EXPECT_EQ(Entries(map), expected);
  // The old values 1 and 2 went; the 0 in between was nothing to destroy.
  EXPECT_EQ(g_destroyed, (std::vector<uintptr_t>{1, 2}));
}

TEST_F(TMapTest, DestroyerGetsWhatTheMapGivesUpButNotWhatIsTaken) {
  {
    TMap map(&RecordDestroyed);
    map.Set("removed", 10);
    map.Set("taken", 20);
    map.Set("zero", 0);
    map.Set("left", 30);
    map.Remove("removed");
    EXPECT_EQ(g_destroyed, (std::vector<uintptr_t>{10}));
    // Take hands the value to the caller, so 20 must not reach the destroyer now or when the map
    // ends.
    EXPECT_EQ(map.Take("taken"), 20u);
    // Removing an entry whose value is 0 drops it without a call to the destroyer.
    map.Remove("zero");
    map.Remove("absent");
    EXPECT_EQ(g_destroyed, (std::vector<uintptr_t>{10}));
    EXPECT_EQ(map.Count(), 1);
  }
  // Destruction hands over what was left.
  EXPECT_EQ(g_destroyed, (std::vector<uintptr_t>{10, 30}));

  g_destroyed.clear();
  TMap map(&RecordDestroyed);
  map.Set("a", 1);
  map.Set("b", 0);
  map.Set("c", 3);
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Find("a"), 0u);
  EXPECT_EQ(g_destroyed, (std::vector<uintptr_t>{1, 3}));
  map.Set("a", 5);
  EXPECT_EQ(map.Find("a"), 5u);
}

// The cursor survives a change that leaves the set of keys as it was. Adding or dropping an entry
// clears it, and then only BeginIteration starts a walk again.
TEST_F(TMapTest, NextAfterChanges) {
  struct Case {
    const char* name;
    std::function<void(TMap&)> change;
    bool cursorKept;
  };
  const Case cases[] = {
      {"set new key", [](TMap& m) { m.Set("d", 4); }, false},
      {"set existing key", [](TMap& m) { m.Set("c", 30); }, true},
      {"remove", [](TMap& m) { m.Remove("c"); }, false},
      {"remove absent", [](TMap& m) { m.Remove("zz"); }, true},
      {"take", [](TMap& m) { m.Take("a"); }, false},
      {"take absent", [](TMap& m) { m.Take("zz"); }, true},
      {"clear", [](TMap& m) { m.Clear(); }, false},
  };
  for (const Case& c : cases) {
    TMap map;
    map.Set("a", 1);
    map.Set("b", 2);
    map.Set("c", 3);
    TString key;
    uintptr_t value = 0;
    map.BeginIteration();
    ASSERT_TRUE(map.Next(&key, &value));
    EXPECT_STREQ(key.Text(), "a");
    c.change(map);
    // The walk stands just after "a". With the cursor kept, "b" comes next; with it cleared, Next
    // fails even where "b" is still in the map, as after setting a new key.
    EXPECT_EQ(map.Next(&key, &value), c.cursorKept) << c.name;
    if (c.cursorKept) {
      EXPECT_STREQ(key.Text(), "b") << c.name;
    } else {
      EXPECT_FALSE(map.Next(&key, &value)) << c.name;  // and stays cleared
    }
    map.BeginIteration();
    // Only the clear case leaves the map empty, so only there does a fresh walk find nothing.
    EXPECT_EQ(map.Next(nullptr, nullptr), map.Count() > 0) << c.name;
  }
}

TEST_F(TMapTest, NextNeedsABeginningAndEnds) {
  TMap map;
  EXPECT_FALSE(map.Next(nullptr, nullptr));
  map.BeginIteration();
  EXPECT_FALSE(map.Next(nullptr, nullptr));
  // A key added after a walk began on the empty map does not revive that walk.
  map.Set("only", 1);
  EXPECT_FALSE(map.Next(nullptr, nullptr));
  map.BeginIteration();
  uintptr_t value = 0;
  EXPECT_TRUE(map.Next(nullptr, &value));
  EXPECT_EQ(value, 1u);
  EXPECT_FALSE(map.Next(nullptr, &value));
}

// What is made from a map's entries can tell they changed: every change
// moves the generation on, reading never does.
TEST_F(TMapTest, EveryChangeMovesTheGenerationOn) {
  TMap map;
  map.Set("b", 2);
  struct Step {
    const char* what;
    bool changes;
    void (*apply)(TMap& map);
  };
  // The steps run in order on one map and build on each other: the take needs the "a" set before
  // it. By the last step the map is already empty, so clearing counts as a change even with
  // nothing to drop.
  const Step steps[] = {
      {"a new key", true, [](TMap& m) { m.Set("a", 1); }},
      {"a new value", true, [](TMap& m) { m.Set("a", 3); }},
      {"a lookup", false, [](TMap& m) { m.Lookup("a", nullptr); }},
      {"a walk", false, [](TMap& m) { m.ForEachEntry([](const TString&, uintptr_t) {}); }},
      {"a take", true, [](TMap& m) { m.Take("a"); }},
      {"removing what is not there", false, [](TMap& m) { m.Remove("zz"); }},
      {"a removal", true, [](TMap& m) { m.Remove("b"); }},
      {"clearing", true, [](TMap& m) { m.Clear(); }},
  };
  for (const Step& step : steps) {
    const uint64_t before = map.Generation();
    step.apply(map);
    EXPECT_EQ(map.Generation() != before, step.changes) << step.what;
  }
}

TEST_F(TMapTest, InvalidKeyIsRefused) {
  TString invalid;
  {
    CoreAllocator previous = SetCoreAllocator([](size_t) -> void* { return nullptr; });
    TString failed("key");
    // Assignment shares the failed string, so invalid stays invalid once the old allocator is
    // back.
    invalid = failed;
    SetCoreAllocator(previous);
  }
  ASSERT_FALSE(invalid.IsValid());
  TMap map(&RecordDestroyed);
  EXPECT_FALSE(map.Set(invalid, 1));
  EXPECT_EQ(map.Count(), 0);
  // An invalid string reads as "Invalid String", so this lookup shows that no entry was filed
  // under that text.
  EXPECT_EQ(map.Find("Invalid String"), 0u);

  // A text key whose copy cannot be made is refused the same way.
  CoreAllocator previous = SetCoreAllocator([](size_t) -> void* { return nullptr; });
  bool added = map.Set("text", 2);
  SetCoreAllocator(previous);
  EXPECT_FALSE(added);
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Find("Invalid String"), 0u);
  // A refused value is not taken over: the destroyer does not get it, and it stays with the
  // caller.
  EXPECT_TRUE(g_destroyed.empty());
}

// All 2^9 case variants of one word, between neighbours that compare just
// below and just above it: however the balancing arranges the run of keys
// equal without case, each variant is found only by its exact text.
class TMapCaseVariants : public TMapTest {
 protected:
  static constexpr int kLetters = 9;
  static constexpr uint32_t kVariants = 1u << kLetters;

  // Bit i of the mask puts letter i in capitals: mask 5 has bits 0 and 2 set and gives
  // "AbCdefghi".
  static std::string Variant(uint32_t mask) {
    std::string word = "abcdefghi";
    for (int i = 0; i < kLetters; ++i) {
      if (mask & (1u << i)) word[i] = static_cast<char>(word[i] - 'a' + 'A');
    }
    return word;
  }

  // Insertion orders that build the tree in different ways. In the Gray order neighbours differ in
  // one bit, so in the case of one letter: it begins 0, 1, 3, 2, 6. The shuffles start from a
  // fixed seed, so a failure repeats on the next run.
  static std::vector<std::vector<uint32_t>> Orders() {
    std::vector<uint32_t> ascending(kVariants);
    for (uint32_t i = 0; i < kVariants; ++i) ascending[i] = i;
    std::vector<uint32_t> descending(ascending.rbegin(), ascending.rend());
    std::vector<uint32_t> gray(kVariants);
    for (uint32_t i = 0; i < kVariants; ++i) gray[i] = i ^ (i >> 1);
    std::vector<std::vector<uint32_t>> orders = {ascending, descending, gray};
    std::mt19937 random(12345);
    for (int i = 0; i < 3; ++i) {
      std::vector<uint32_t> shuffled = ascending;
      std::shuffle(shuffled.begin(), shuffled.end(), random);
      orders.push_back(shuffled);
    }
    return orders;
  }

  // Shifted by one because a 0 from Find would read as absence. The values run from 1 to 512,
  // clear of the 1000 and 1001 used for the neighbours.
  static uintptr_t ValueOf(uint32_t mask) { return mask + 1; }
};

TEST_F(TMapCaseVariants, EachIsFoundRemovedAndTakenByItsExactText) {
  for (const std::vector<uint32_t>& order : Orders()) {
    // The map of the previous order handed over its remaining values when it was destroyed, so the
    // list must be emptied for each order.
    g_destroyed.clear();
    TMap map(&RecordDestroyed);
    // Without case these two differ from the variants only in the last letter, h and j around i,
    // and so enclose the run.
    map.Set("abcdefghh", 1000);
    map.Set("ABCDEFGHJ", 1001);
    for (uint32_t mask : order) map.Set(Variant(mask).c_str(), ValueOf(mask));
    ASSERT_EQ(map.Count(), static_cast<int32_t>(kVariants + 2));

    for (uint32_t mask = 0; mask < kVariants; ++mask) {
      uintptr_t value = 0;
      ASSERT_TRUE(map.Lookup(Variant(mask).c_str(), &value)) << Variant(mask);
      ASSERT_EQ(value, ValueOf(mask)) << Variant(mask);
    }

    // The run of equal keys iterates in insertion order.
    auto entries = Entries(map);
    // There are 514 entries: the lower neighbour at index 0, the 512 variants from index 1 on, and
    // the upper neighbour last.
    ASSERT_EQ(entries.size(), kVariants + 2);
    EXPECT_EQ(entries.front().first, "abcdefghh");
    EXPECT_EQ(entries.back().first, "ABCDEFGHJ");
    for (uint32_t i = 0; i < kVariants; ++i) ASSERT_EQ(entries[i + 1].first, Variant(order[i]));

    // Take a third, remove another third, in insertion order so the tree
    // rebalances throughout; the rest must still be found.
    std::vector<uintptr_t> removed;
    for (uint32_t i = 0; i < kVariants; ++i) {
      uint32_t mask = order[i];
      if (i % 3 == 0) {
        ASSERT_EQ(map.Take(Variant(mask).c_str()), ValueOf(mask)) << Variant(mask);
      } else if (i % 3 == 1) {
        map.Remove(Variant(mask).c_str());
        removed.push_back(ValueOf(mask));
      }
    }
    // Taken values must be missing from the list. Of the 512 variants 171 are taken, 171 removed
    // and 170 left in place.
    EXPECT_EQ(g_destroyed, removed);
    for (uint32_t i = 0; i < kVariants; ++i) {
      uint32_t mask = order[i];
      uintptr_t expected = i % 3 == 2 ? ValueOf(mask) : 0;
      ASSERT_EQ(map.Find(Variant(mask).c_str()), expected) << Variant(mask);
      ASSERT_EQ(map.Lookup(Variant(mask).c_str(), nullptr), i % 3 == 2) << Variant(mask);
    }
    EXPECT_EQ(map.Find("abcdefghh"), 1000u);
    EXPECT_EQ(map.Find("ABCDEFGHJ"), 1001u);
  }
}

}  // namespace
