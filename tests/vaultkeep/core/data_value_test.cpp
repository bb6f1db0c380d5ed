/*
 * Checks a value that holds either a text or a number, and the map that stores such values under
 * text keys. A value counts as a number when its text equals a reserved marker, so the first two
 * tests fix how marker, text and number go together and what equality looks at. The map tests then
 * follow ownership: values go in and come out as copies, and a subclass with its own destroyer
 * counts the stored copies that are given up. That count is static, so the fixture resets it
 * before each test.
 */
#include "vaultkeep/core/data_value.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tstring.h"

namespace {

TEST(TDataValueTest, TextsNumbersAndTheMarker) {
  struct Case {
    const char* name;
    TDataValue value;
    bool isNumber;
    const char* text;
    int32_t number;
  };
  // The marker must match byte for byte to make a number: in capitals, or with a space after it,
  // it is ordinary text. A text reports the number 0.
  const Case cases[] = {
      {"default", TDataValue(), true, "`@_no_string", 0},
      {"number", TDataValue::Number(-12), true, "`@_no_string", -12},
      {"text", TDataValue::Text("abc"), false, "abc", 0},
      {"empty text", TDataValue::Text(""), false, "", 0},
      {"marker as text", TDataValue::Text("`@_no_string"), true, "`@_no_string", 0},
      {"marker in other case", TDataValue::Text("`@_NO_STRING"), false, "`@_NO_STRING", 0},
      {"marker with more", TDataValue::Text("`@_no_string "), false, "`@_no_string ", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.IsNumber(), c.isNumber) << c.name;
    EXPECT_STREQ(c.value.TextValue().Text(), c.text) << c.name;
    EXPECT_EQ(c.value.NumberValue(), c.number) << c.name;
  }
}

TEST(TDataValueTest, EqualWhenTextAndNumberAre) {
  struct Case {
    TDataValue a;
    TDataValue b;
    bool equal;
  };
  // A number carries the marker as its text, so the marker given as text equals Number(0), while
  // Text("0") differs from it by its text.
  const Case cases[] = {
      {TDataValue(), TDataValue::Number(0), true},
      {TDataValue::Number(3), TDataValue::Number(3), true},
      {TDataValue::Number(3), TDataValue::Number(4), false},
      {TDataValue::Text("x"), TDataValue::Text("x"), true},
      {TDataValue::Text("x"), TDataValue::Text("X"), false},
      {TDataValue::Text("`@_no_string"), TDataValue::Number(0), true},
      {TDataValue::Text("0"), TDataValue::Number(0), false},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << "case " << i;
    EXPECT_EQ(cases[i].a != cases[i].b, !cases[i].equal) << "case " << i;
  }
}

// A data value map that counts what it destroys (and still deletes it).
class CountingDataValueMap : public TDataValueMap {
 public:
  static int destroyed;
  CountingDataValueMap() : TDataValueMap(&CountAndDelete) {}

 private:
  // Static because it is passed to the base constructor without an object, and so the count is
  // static too. DeleteValue has to run as well, or the stored copies would leak.
  static void CountAndDelete(uintptr_t value) {
    ++destroyed;
    DeleteValue(value);
  }
};
int CountingDataValueMap::destroyed = 0;

class TDataValueMapTest : public ::testing::Test {
 protected:
  void SetUp() override { CountingDataValueMap::destroyed = 0; }
};

TEST_F(TDataValueMapTest, StoresCopiesAndDestroysReplacedOnes) {
  {
    CountingDataValueMap map;
    TDataValue value = TDataValue::Text("first");
    map.SetValue("key", value);
    // Changing the caller's value after storing it must not reach the copy in the map.
    value = TDataValue::Number(2);
    EXPECT_EQ(map.GetValue("key"), TDataValue::Text("first"));
    EXPECT_EQ(CountingDataValueMap::destroyed, 0);
    map.SetValue("key", value);
    EXPECT_EQ(CountingDataValueMap::destroyed, 1);
    EXPECT_EQ(map.GetValue("key"), TDataValue::Number(2));
    EXPECT_EQ(map.Count(), 1);
    map.SetValue("other", TDataValue::Number(3));
    // The replaced copy was the first one destroyed and this is the second; "other" becomes the
    // third when the map leaves scope.
    map.Remove("key");
    EXPECT_EQ(CountingDataValueMap::destroyed, 2);
  }
  EXPECT_EQ(CountingDataValueMap::destroyed, 3);
}

TEST_F(TDataValueMapTest, AbsentKeyGivesTheNumberZero) {
  TDataValueMap map;
  map.SetValue("Name", TDataValue::Text("x"));
  // Keys are matched with their case, so "name" and "NAME" are as absent as "absent" itself.
  for (const char* key : {"absent", "name", "NAME"}) {
    TDataValue value = map.GetValue(key);
    EXPECT_TRUE(value.IsNumber()) << key;
    EXPECT_EQ(value.NumberValue(), 0) << key;
    EXPECT_EQ(value, TDataValue()) << key;
  }
  EXPECT_EQ(map.GetValue("Name"), TDataValue::Text("x"));
  EXPECT_NE(map.Find("Name"), 0u);
}

TEST_F(TDataValueMapTest, NextGivesKeysAndCopiesInOrder) {
  TDataValueMap map;
  map.SetValue("b", TDataValue::Number(2));
  // "A" and "a" are equal without case, so the one set first comes first; "b" follows both
  // although it was set before them.
  map.SetValue("A", TDataValue::Text("one"));
  map.SetValue("a", TDataValue::Number(3));
  std::vector<std::pair<std::string, TDataValue>> seen;
  TString key;
  TDataValue value;
  map.BeginIteration();
  while (map.Next(&key, &value)) seen.emplace_back(key.Text(), value);
  std::vector<std::pair<std::string, TDataValue>> expected = {
      {"A", TDataValue::Text("one")}, {"a", TDataValue::Number(3)}, {"b", TDataValue::Number(2)}};
  EXPECT_EQ(seen, expected);
}

TEST_F(TDataValueMapTest, CopiesAreDeep) {
  TDataValueMap original;
  original.SetValue("x", TDataValue::Text("ex"));
  original.SetValue("X", TDataValue::Number(10));
  original.SetValue("y", TDataValue::Number(5));

  TDataValueMap copy(original);
  TDataValueMap assigned;
  // An entry that only the target has must be gone after the assignment, not merged.
  assigned.SetValue("gone", TDataValue::Number(1));
  assigned = original;
  original.SetValue("x", TDataValue::Text("changed"));
  original.Remove("y");

  for (TDataValueMap* map : {&copy, &assigned}) {
    EXPECT_EQ(map->Count(), 3);
    EXPECT_EQ(map->GetValue("x"), TDataValue::Text("ex"));
    EXPECT_EQ(map->GetValue("X"), TDataValue::Number(10));
    EXPECT_EQ(map->GetValue("y"), TDataValue::Number(5));
    EXPECT_EQ(map->Find("gone"), 0u);
    // Find gives what the map stores, so unequal results show two separate copies.
    EXPECT_NE(map->Find("x"), original.Find("x"));
    TString key;
    map->BeginIteration();
    ASSERT_TRUE(map->Next(&key, nullptr));
    EXPECT_STREQ(key.Text(), "x");  // the earlier of the two equal keys stays first
  }
}

}  // namespace
