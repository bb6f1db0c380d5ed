// Order keys of query results: how rows are ordered and where equal values
// go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vaultkeep/database/results.h"

namespace vk {
namespace {

// Checks how TResults orders query rows. A row goes in with an order value, from which a key is
// built: the padded value, a separator and a sequence number that parts equal values. Walking the
// entries gives the rows in key order, and the helper Order reads them back through their "name"
// field. The later tests check that batches and column rows end up under the same kind of key as
// rows added singly as maps, and that field names differing only in case count as one.
struct OrderKeyCase {
  TDataValue value;
  int32_t sequence;
  const char* key;
};

TEST(DatabaseOrderKey, PadsNumbersWithZerosAndTextsWithBlanks) {
  // Numbers are filled to 16 characters and texts to 32. The zeros go before the minus sign too,
  // so -5 becomes 14 zeros and "-5". The sequence number after the separator is not padded.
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
    // The entry's word is a pointer to the row's map, held as an integer, so it has to be cast
    // back before use.
    const auto* row = reinterpret_cast<const TDataValueMap*>(word);
    const TDataValue value = row->GetValue("name");
    order.push_back(value.TextValue().Text());
  });
  return order;
}

// Makes a one-field row on the heap. The tests hand it straight to Add and keep no pointer to it.
TDataValueMap* Row(const char* name) {
  auto* row = new TDataValueMap;
  row->SetValue(TString("name"), TDataValue::Text(name));
  return row;
}

TEST(DatabaseOrderKey, TextsSortWithoutRegardToCase) {
  TResults results;
  // In a plain byte order Banana would come first, since "B" sorts before "a".
  results.Add(TDataValue::Text("cherry"), Row("cherry"));
  results.Add(TDataValue::Text("Banana"), Row("Banana"));
  results.Add(TDataValue::Text("apple"), Row("apple"));
  EXPECT_EQ(Order(results), (std::vector<std::string>{"apple", "Banana", "cherry"}));
}

TEST(DatabaseOrderKey, NumbersSortNumerically) {
  TResults results;
  // Without the zeros the keys would compare as text and give 100, 20, 9.
  results.Add(TDataValue::Number(100), Row("100"));
  results.Add(TDataValue::Number(9), Row("9"));
  results.Add(TDataValue::Number(20), Row("20"));
  EXPECT_EQ(Order(results), (std::vector<std::string>{"9", "20", "100"}));
}

TEST(DatabaseOrderKey, EqualValuesKeepTheirOrderUpToNineAndTheTenthSortsSecond) {
  TResults results;
  const char* names[] = {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11"};
  // The default value is the same for the eleven rows, so the sequence number alone decides their
  // order.
  for (const char* name : names) results.Add(TDataValue(), Row(name));
  // The sequence numbers compare as text: 1, 10, 11, 2, 3, ...
  EXPECT_EQ(Order(results),
            (std::vector<std::string>{"r1", "r10", "r11", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}));
  // Eleven rows used the numbers 1 to 11, so the next one is 12.
  EXPECT_EQ(results.NextSequence(), 12);
}

TEST(DatabaseOrderKey, ABatchFilesTheSameRowsUnderTheSameKeysWhenItEnds) {
  const char* values[] = {"cherry", "Banana", "apple", "banana", "Apple", "b", "", "cherry"};
  TResults direct;
  TResults batched;
  for (const char* value : values) direct.Add(TDataValue::Text(value), Row(value));
  {
    // While the batch lives, added rows are held back and Count stays 0. They are filed when it is
    // destroyed, so the inner scope must close before the results are read.
    TResults::TBatch batch(&batched);
    for (const char* value : values) batched.Add(TDataValue::Text(value), Row(value));
    batched.Add(TDataValue::Number(3), Row("3"));
    EXPECT_EQ(batched.Count(), 0);
  }
  // Added ninth here as it was in the batch, so that both sides give it the same sequence number
  // and the keys can match.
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
  // The nine rows of the batch and this one.
  EXPECT_EQ(batched.Count(), 10);
}

TEST(DatabaseResultField, ANameTwiceKeepsTheFirstSpellingAndTheLastValue) {
  TDataValueMap row;
  SetResultField(&row, TString("MovieName"), TDataValue::Text("first"));
  // The name is matched without regard to case, so this replaces the value under "MovieName" and
  // adds no second field.
  SetResultField(&row, TString("moviename"), TDataValue::Text("second"));
  EXPECT_EQ(row.Count(), 1);
  EXPECT_EQ(row.GetValue("MovieName"), TDataValue::Text("second"));
}

// The columns of a field list: each name once, under its first spelling,
// in map order; rows made of them read back as maps, in key order among
// rows added as maps.
TEST(DatabaseResultColumns, AFieldNamedTwiceIsOneColumnUnderItsFirstSpelling) {
  TPtrGroup<TString> fields;
  for (const char* name : {"position", "MovieName", "moviename", "Category"}) fields.Append(new TString(name));
  const TResultColumns columns(fields);
  std::vector<std::string> names;
  for (const TString& name : columns.Names()) names.push_back(name.Text());
  EXPECT_EQ(names, (std::vector<std::string>{"Category", "MovieName", "position"}));
  std::vector<int32_t> placed;
  for (const TResultColumns::Field& field : columns.Fields()) placed.push_back(field.column);
  // The list has one entry for each field asked for, in the order asked, pointing into the sorted
  // columns: position is column 2, both spellings of MovieName share column 1, and Category is
  // column 0.
  EXPECT_EQ(placed, (std::vector<int32_t>{2, 1, 1, 0}));

  TResults results;
  // The values stand in column order (Category, MovieName, position), not in the order of the
  // field list.
  const TDataValue values[] = {TDataValue::Text("Games"), TDataValue::Text("Maze"), TDataValue::Number(4)};
  // This row is added first and takes sequence number 1, but its order value 2 places it after the
  // map row added next, which has value 1 and sequence number 2.
  results.AddRow(TDataValue::Number(2), results.AddColumns(columns), values, 3);
  results.Add(TDataValue::Number(1), Row("first"));
  std::vector<std::string> keys;
  std::vector<std::string> rows;
  results.ForEachEntry([&](const TString& key, uintptr_t word) {
    keys.push_back(key.Text());
    std::string row;
    reinterpret_cast<const TDataValueMap*>(word)->ForEachEntry([&](const TString& name, uintptr_t value) {
      // Inside a row the word points to a TDataValue, not to a map as in the outer walk.
      const auto* held = reinterpret_cast<const TDataValue*>(value);
      row += std::string(name.Text()) + "=" +
             (held->IsNumber() ? std::to_string(held->NumberValue()) : std::string(held->TextValue().Text())) + " ";
    });
    rows.push_back(row);
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"0000000000000001~~\\``2", "0000000000000002~~\\``1"}));
  EXPECT_EQ(rows, (std::vector<std::string>{"name=first ", "Category=Games MovieName=Maze position=4 "}));
}

}  // namespace
}  // namespace vk
