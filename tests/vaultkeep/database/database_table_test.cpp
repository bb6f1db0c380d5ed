// The table framework on rows kept in memory: the query context, the
// where-list test, selection and the two-phase update.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/vaultkeep/database/database_fixture.h"
#include "vaultkeep/database/supplement.h"
#include "vaultkeep/database/table.h"

namespace vk {
namespace {

using database_testing::Names;
using database_testing::Texts;

// A row holding its own values; what it does not hold it asks the
// supplement for.
class MemoryRow : public TDataSet {
 public:
  // The row's own map is asked first, and a hit ends the lookup. A miss goes on to the base class,
  // so "position" can come from the row while "level" has to come from a map on the supplement.
  bool GetValue(TSupplement* supplement, const TString& field, TDataValue* out) override {
    uintptr_t word = 0;
    // The word is the address of the stored value. Assigning through it copies the value, so the
    // caller holds no pointer into the map.
    if (values.Lookup(field, &word)) {
      *out = *reinterpret_cast<const TDataValue*>(word);
      return true;
    }
    return TDataSet::GetValue(supplement, field, out);
  }
  TDataValueMap values;
};

// Rows keyed by `keyField`; the map answers the key and a field "level"
// naming the map; setting the key renames the row to "x" + its old key.
class MemoryMap : public TDataSetMap {
 public:
  MemoryMap(const char* keyField, const char* level) : keyField_(keyField), level_(level) {}
  // The answer is built from the key and the level name, not from a stored row, so a level can be
  // pushed with a key that has no row behind it. An unknown field returns false and leaves `out`
  // alone.
  bool GetField(const TString& rowKey, const TString& field, TDataValue* out, TSupplement*) override {
    if (IsField(field, keyField_.Text())) {
      *out = TDataValue::Text(rowKey);
      return true;
    }
    // Two nested maps would both answer "shared", so the text that comes back tells which of them
    // was asked first.
    if (IsField(field, "level") || IsField(field, "shared")) {
      *out = TDataValue::Text(level_);
      return true;
    }
    return false;
  }
  // `rowKey` and `value` are both in and out: the caller's key follows the rename, and the value
  // passed in is replaced by the new name. Setting "moviename" to "ignored" on row "Maze" gives
  // "xMaze" in both.
  bool SetField(TString& rowKey, const TString& field, TDataValue& value, TSupplement*) override {
    if (!IsField(field, keyField_.Text())) return false;
    const TString renamed = TString("x") + rowKey;
    Set(renamed, Take(rowKey));
    // The caller's key changes only after Take has used it. Assigned earlier, it would make Take
    // look for the new name and miss the row.
    rowKey = renamed;
    value = TDataValue::Text(renamed);
    ++renames;
    return true;
  }
  TString GetKeyFieldName() const override { return keyField_; }

  // The map receives the row; the returned pointer is there for filling in values, and the tests
  // never delete it.
  MemoryRow* Add(const char* key) {
    auto* row = new MemoryRow;
    StoreRow(TString(key), row);
    return row;
  }

  int renames = 0;

 private:
  TString keyField_;
  TString level_;
};

TEST(DatabaseSupplement, TheInnermostLevelAnswersFirst) {
  MemoryMap outer("categoryname", "outer");
  MemoryMap inner("moviename", "inner");
  TSupplement supplement(nullptr);
  // The 5 is a marker: with no level pushed the lookup fails and must leave it in place.
  TDataValue out = TDataValue::Number(5);
  EXPECT_FALSE(supplement.GetValue(TString("shared"), &out));
  EXPECT_EQ(out, TDataValue::Number(5));
  {
    // Each guard pushes its level when constructed, so the one declared last is the innermost.
    // Leaving the block destroys them in reverse order.
    TSupplementContext category(&supplement, &outer, TString("Games"));
    TSupplementContext title(&supplement, &inner, TString("Maze"));
    EXPECT_EQ(supplement.Depth(), 2);
    EXPECT_TRUE(supplement.GetValue(TString("shared"), &out));
    EXPECT_EQ(out, TDataValue::Text("inner"));
    // The inner map's key field is "moviename", so it declines and the outer map answers. The
    // different case of the name does not matter.
    EXPECT_TRUE(supplement.GetValue(TString("CategoryName"), &out));
    EXPECT_EQ(out, TDataValue::Text("Games"));
    EXPECT_TRUE(supplement.GetValue(TString("moviename"), &out));
    EXPECT_EQ(out, TDataValue::Text("Maze"));
    TDataValueMap context;
    // The context holds one entry per level, the key under that level's key field name. "shared"
    // and "level" are not part of it, hence a count of 2.
    supplement.GetKeyContext(&context);
    EXPECT_EQ(context.Count(), 2);
    EXPECT_EQ(context.GetValue("categoryname"), TDataValue::Text("Games"));
    EXPECT_EQ(context.GetValue("moviename"), TDataValue::Text("Maze"));
  }
  // The guards popped both levels.
  EXPECT_EQ(supplement.Depth(), 0);
  // Popping with no level left must do nothing, not take the depth below 0.
  supplement.Pop();
  EXPECT_EQ(supplement.Depth(), 0);
}

TEST(DatabaseSupplement, ARenameChangesTheKeyTheLevelHolds) {
  MemoryMap outer("categoryname", "outer");
  MemoryMap inner("moviename", "inner");
  inner.Add("Maze");
  TSupplement supplement(nullptr);
  TSupplementContext category(&supplement, &outer, TString("Games"));
  TSupplementContext title(&supplement, &inner, TString("Maze"));
  // The level must take over the key that SetField hands back; with the old "Maze" it would go on
  // answering a name the map no longer has. KeyAt counts from 1 at the outermost level.
  EXPECT_TRUE(supplement.SetValue(TString("moviename"), TDataValue::Text("ignored")));
  EXPECT_STREQ(supplement.KeyAt(2).Text(), "xMaze");
  EXPECT_STREQ(supplement.KeyAt(1).Text(), "Games");
  TDataValue out;
  EXPECT_TRUE(supplement.GetValue(TString("moviename"), &out));
  EXPECT_EQ(out, TDataValue::Text("xMaze"));
  // The outer level is offered what the inner one does not accept.
  EXPECT_TRUE(supplement.SetValue(TString("categoryname"), TDataValue::Text("ignored")));
  EXPECT_STREQ(supplement.KeyAt(1).Text(), "xGames");
  EXPECT_FALSE(supplement.SetValue(TString("nobody"), TDataValue::Text("x")));
}

struct WhereCase {
  const char* label;
  TDataValueMap where;
  bool matches;
};

TEST(DatabaseWhere, EveryEntryMustEqualAndTheNumberZeroMatchesAnything) {
  MemoryMap table("moviename", "inner");
  MemoryRow* row = table.Add("Maze");
  row->values.SetValue(TString("position"), TDataValue::Number(3));
  row->values.SetValue(TString("title"), TDataValue::Text("Maze"));
  // No one answers "anything", yet the entry matches: the number 0 in a where-list stands for no
  // condition.
  TDataValueMap numberZero;
  numberZero.SetValue(TString("anything"), TDataValue::Number(0));
  // The type counts in the comparison, so the text "3" does not equal the number 3 held by the
  // row.
  TDataValueMap textThree;
  textThree.SetValue(TString("position"), TDataValue::Text("3"));
  TDataValueMap numberThree;
  numberThree.SetValue(TString("position"), TDataValue::Number(3));
  // "title" and "position" come from the row and "level" from the map, so this case also needs the
  // level pushed below.
  TDataValueMap both = Texts({{"title", "Maze"}, {"level", "inner"}});
  both.SetValue(TString("position"), TDataValue::Number(3));
  // Only the number 0 is the wildcard. The text "0" is compared like other values and fails
  // against 3.
  TDataValueMap textZero;
  textZero.SetValue(TString("position"), TDataValue::Text("0"));
  const WhereCase cases[] = {
      {"empty", TDataValueMap(), true},
      {"number 0", numberZero, true},
      {"text 3 against number 3", textThree, false},
      {"number 3", numberThree, true},
      {"several", both, true},
      {"case of a value", Texts({{"title", "maze"}}), false},
      {"unanswered field", Texts({{"missing", ""}}), false},
      {"text 0", textZero, false},
  };
  TSupplement supplement(nullptr);
  TSupplementContext level(&supplement, &table, TString("Maze"));
  for (const WhereCase& c : cases) EXPECT_EQ(WhereMatches(row, &supplement, c.where), c.matches) << c.label;
}

TEST(DatabaseSelect, AnEmptyFieldListGivesOneEmptyRowPerMatch) {
  MemoryMap table("moviename", "inner");
  table.Add("A");
  table.Add("B");
  table.Add("C")->values.SetValue(TString("hidden"), TDataValue::Number(1));
  std::unique_ptr<TPtrGroup<TString>> none(Names({}));
  TResults results;
  TSupplement supplement(nullptr);
  TDataValueMap where;
  where.SetValue(TString("hidden"), TDataValue::Number(0));
  SelectRows(&table, *none, where, TString(), &results, &supplement);
  ASSERT_EQ(results.Count(), 3);
  results.ForEachEntry([](const TString&, uintptr_t word) {
    EXPECT_EQ(reinterpret_cast<const TDataValueMap*>(word)->Count(), 0);
  });
  EXPECT_EQ(supplement.Depth(), 0);
}

TEST(DatabaseSelect, FieldsNobodyAnswersAreTheNumberZero) {
  MemoryMap table("moviename", "inner");
  // The ranks tell the possible orders apart: sorting by key or by rank as text ("10" before "2")
  // would put A first, and only a numeric sort gives B, A.
  table.Add("B")->values.SetValue(TString("rank"), TDataValue::Number(2));
  table.Add("A")->values.SetValue(TString("rank"), TDataValue::Number(10));
  std::unique_ptr<TPtrGroup<TString>> fields(Names({"moviename", "nothing", "level"}));
  TResults results;
  TSupplement supplement(nullptr);
  // The sort field "rank" is not among the fields asked for; rows can be ordered by a value the
  // results do not carry.
  SelectRows(&table, *fields, TDataValueMap(), TString("rank"), &results, &supplement);
  std::vector<std::string> order;
  results.ForEachEntry([&](const TString&, uintptr_t word) {
    const auto* row = reinterpret_cast<const TDataValueMap*>(word);
    EXPECT_EQ(row->GetValue("nothing"), TDataValue::Number(0));
    // A value map gives the number 0 for a missing name as well, so Lookup is needed to show that
    // the entry was really stored.
    EXPECT_TRUE(row->Lookup("nothing", nullptr));
    EXPECT_EQ(row->GetValue("level"), TDataValue::Text("inner"));
    order.push_back(row->GetValue("moviename").TextValue().Text());
  });
  // Ordered by rank (2 before 10), not by key.
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
}

TEST(DatabaseUpdate, RowsRenamedDuringTheUpdateAreNotVisitedAgain) {
  MemoryMap table("moviename", "inner");
  table.Add("a")->values.SetValue(TString("kind"), TDataValue::Text("k"));
  table.Add("b")->values.SetValue(TString("kind"), TDataValue::Text("k"));
  table.Add("c");
  TSupplement supplement(nullptr);
  TDataValueMap what = Texts({{"moviename", "new"}, {"unknown", "ignored"}});
  // Renamed rows keep kind "k" and would match again. A walk over the live table could meet "xa"
  // and turn it into "xxa"; two renames, a to xa and b to xb, show that the rows were chosen
  // before the first change. Row "c" has no "kind" and keeps its key, and the field "unknown",
  // which nobody accepts, does not stop the update.
  UpdateRows(&table, what, Texts({{"kind", "k"}}), &supplement);
  EXPECT_EQ(table.renames, 2);
  EXPECT_NE(table.Row(TString("xa")), nullptr);
  EXPECT_NE(table.Row(TString("xb")), nullptr);
  EXPECT_NE(table.Row(TString("c")), nullptr);
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(supplement.Depth(), 0);
}

}  // namespace
}  // namespace vk
