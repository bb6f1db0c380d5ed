// Order keys of query results: how rows are ordered and where equal values
// go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vaultkeep/database/results.h"

namespace vk {
namespace {

struct OrderKeyCase {
  TDataValue value;
  int32_t sequence;
  const char* key;
};

TEST(DatabaseOrderKey, PadsNumbersWithZerosAndTextsWithBlanks) {
  const OrderKeyCase cases[] = {
      {TDataValue::Number(0), 1, "0000000000000000~~\\``1"},
      {TDataValue::Number(42), 7, "0000000000000042~~\\``7"},
      {TDataValue::Number(-5), 12, "00000000000000-5~~\\``12"},
      {TDataValue::Number(2147483647), 3, "0000002147483647~~\\``3"},
      {TDataValue::Text("apple"), 1, "apple                           ~~\\``1"},
      {TDataValue::Text(""), 2, "                                ~~\\``2"},
      // Longer texts are not cut.
      {TDataValue::Text("abcdefghijklmnopqrstuvwxyz0123456789"), 4, "abcdefghijklmnopqrstuvwxyz0123456789~~\\``4"},
  };
  for (const OrderKeyCase& c : cases) {
    EXPECT_STREQ(TResults::OrderKey(c.value, c.sequence).Text(), c.key) << c.key;
  }
}

// The rows' values (as the first field) in the order the results give them.
std::vector<std::string> Order(TResults& results) {
  std::vector<std::string> order;
  results.ForEachEntry([&](const TString&, uintptr_t word) {
    const auto* row = reinterpret_cast<const TDataValueMap*>(word);
    const TDataValue value = row->GetValue("name");
    order.push_back(value.TextValue().Text());
  });
  return order;
}

TDataValueMap* Row(const char* name) {
  auto* row = new TDataValueMap;
  row->SetValue(TString("name"), TDataValue::Text(name));
  return row;
}

TEST(DatabaseOrderKey, TextsSortWithoutRegardToCase) {
  TResults results;
  results.Add(TDataValue::Text("cherry"), Row("cherry"));
  results.Add(TDataValue::Text("Banana"), Row("Banana"));
  results.Add(TDataValue::Text("apple"), Row("apple"));
  EXPECT_EQ(Order(results), (std::vector<std::string>{"apple", "Banana", "cherry"}));
}

TEST(DatabaseOrderKey, NumbersSortNumerically) {
  TResults results;
  results.Add(TDataValue::Number(100), Row("100"));
  results.Add(TDataValue::Number(9), Row("9"));
  results.Add(TDataValue::Number(20), Row("20"));
  EXPECT_EQ(Order(results), (std::vector<std::string>{"9", "20", "100"}));
}

TEST(DatabaseOrderKey, EqualValuesKeepTheirOrderUpToNineAndTheTenthSortsSecond) {
  TResults results;
  const char* names[] = {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11"};
  for (const char* name : names) results.Add(TDataValue(), Row(name));
  // The sequence numbers compare as text: 1, 10, 11, 2, 3, ...
  EXPECT_EQ(Order(results),
            (std::vector<std::string>{"r1", "r10", "r11", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}));
  EXPECT_EQ(results.NextSequence(), 12);
}

TEST(DatabaseOrderKey, ABatchFilesTheSameRowsUnderTheSameKeysWhenItEnds) {
  const char* values[] = {"cherry", "Banana", "apple", "banana", "Apple", "b", "", "cherry"};
  TResults direct;
  TResults batched;
  for (const char* value : values) direct.Add(TDataValue::Text(value), Row(value));
  {
    TResults::TBatch batch(&batched);
    for (const char* value : values) batched.Add(TDataValue::Text(value), Row(value));
    batched.Add(TDataValue::Number(3), Row("3"));
    EXPECT_EQ(batched.Count(), 0);
  }
  direct.Add(TDataValue::Number(3), Row("3"));
  std::vector<std::string> directKeys;
  std::vector<std::string> batchedKeys;
  direct.ForEachEntry([&](const TString& key, uintptr_t) { directKeys.push_back(key.Text()); });
  batched.ForEachEntry([&](const TString& key, uintptr_t) { batchedKeys.push_back(key.Text()); });
  EXPECT_EQ(batchedKeys, directKeys);
  // Blanks sort before digits: the empty text's 32 blanks come first.
  EXPECT_EQ(Order(batched), (std::vector<std::string>{"", "3", "apple", "Apple", "b", "Banana", "banana", "cherry",
                                                      "cherry"}));
  // After the batch, rows are filed at once again.
  batched.Add(TDataValue::Text("zed"), Row("zed"));
  EXPECT_EQ(batched.Count(), 10);
}

TEST(DatabaseResultField, ANameTwiceKeepsTheFirstSpellingAndTheLastValue) {
  TDataValueMap row;
  SetResultField(&row, TString("MovieName"), TDataValue::Text("first"));
  SetResultField(&row, TString("moviename"), TDataValue::Text("second"));
  EXPECT_EQ(row.Count(), 1);
  EXPECT_EQ(row.GetValue("MovieName"), TDataValue::Text("second"));
}

}  // namespace
}  // namespace vk
