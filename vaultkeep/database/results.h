// The rows of one query result, in the order of their order keys.
//
// The order key of a row is its padded order value, then "~~\``", then the
// row's sequence number in decimal (from 1, in the order the rows were
// added). A number is padded with leading "0" characters to 16 characters
// (a minus sign stays after the zeros), a text with trailing blanks to 32
// (a longer text is not cut). Keys compare without regard to case, so
// numbers sort numerically, texts alphabetically without case, and rows
// with equal values keep their order only as far as the sequence numbers
// compare as text: the tenth row added sorts before the second.
//
// A row is a result map: names in ascending order without regard to case,
// each with a value. The rows are kept side by side in a few blocks (names
// shared by the rows of one query, values and order keys one after the
// other) and put in key order when a batch ends or they are first read, so
// a large result costs no allocation of its own per row.
#ifndef VAULTKEEP_DATABASE_RESULTS_H
#define VAULTKEEP_DATABASE_RESULTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "vaultkeep/core/data_value.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

// The columns of a query's rows, worked out once from its field list: the
// distinct names (names equal without regard to case are one, under the
// first spelling) in ascending order without regard to case, and for each
// field of the list (in list order, null ones left out) its column. A row
// that takes each field's value into its column, in list order, holds
// what SetResultField would give a map.
class TResultColumns {
 public:
  struct Field {
    const TString* field;
    int32_t column;
  };

  explicit TResultColumns(const TPtrGroup<TString>& fields);

  const std::vector<TString>& Names() const { return names_; }
  const std::vector<Field>& Fields() const { return fields_; }

 private:
  std::vector<TString> names_;
  std::vector<Field> fields_;
};

class TResults {
 public:
  TResults();
  TResults(const TResults&) = delete;
  TResults& operator=(const TResults&) = delete;
  ~TResults() = default;

  // Files `row` (owned from here on, taken apart and deleted) under the
  // order key of `orderValue` and the next sequence number.
  bool Add(const TDataValue& orderValue, TDataValueMap* row);
  // Makes the names of `columns` known; the number to give AddRow.
  uint32_t AddColumns(const TResultColumns& columns);
  // Files a row of the `count` columns made at `columnsAt` (AddColumns),
  // whose values, one per column in column order, are at `values`, under
  // the order key of `orderValue` and the next sequence number.
  void AddRow(const TDataValue& orderValue, uint32_t columnsAt, const TDataValue* values, int32_t count);

  // The order key of a value and a sequence number.
  static TString OrderKey(const TDataValue& orderValue, int32_t sequence);
  // The number of the next row added.
  int32_t NextSequence() const { return sequence_; }

  // The number of rows (none while a batch holds them back).
  int32_t Count() const { return batching_ ? 0 : static_cast<int32_t>(rows_.size()); }
  // Calls visit(const TString* names, const TDataValue* values, int32_t
  // count) for every row in key order.
  template <typename Visit>
  void ForEachRow(Visit visit) const {
    if (batching_) return;
    PutInOrder();
    for (const uint32_t index : order_) {
      const Row& row = rows_[index];
      // A row without columns may stand where the blocks are still empty.
      visit(names_.data() + row.names, values_.data() + row.values, static_cast<int32_t>(row.count));
    }
  }
  // Calls visit(const TString& key, uintptr_t map) for every row in key
  // order, `map` a TDataValueMap* holding the row, valid during the call.
  template <typename Visit>
  void ForEachEntry(Visit visit) const {
    if (batching_) return;
    PutInOrder();
    for (const uint32_t index : order_) {
      const Row& row = rows_[index];
      TDataValueMap map;
      MakeMap(row, &map);
      visit(TString(&keys_[row.key]), reinterpret_cast<uintptr_t>(&map));
    }
  }

  // While a batch lives, the rows added are held back: nothing may read the
  // results meanwhile, and they read as none; when it ends they are put in
  // order. `expectedRows` (when known) makes room for that many rows at
  // once.
  class TBatch {
   public:
    explicit TBatch(TResults* results, int32_t expectedRows = 0);
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;
    ~TBatch();

   private:
    TResults* results_;
    bool outer_;
  };

 private:
  struct Row {
    uint64_t prefix[2];  // the key's first 16 bytes, lower-cased, for sorting
    uint32_t key;     // where its order key starts in keys_
    uint32_t names;   // where its names start in names_
    uint32_t values;  // where its values start in values_
    uint32_t count;
  };

  void AddKey(const TDataValue& orderValue, uint32_t names, uint32_t values, uint32_t count);
  // Appends the order key of a value and a sequence number to `out`.
  static void AppendOrderKey(const TDataValue& orderValue, int32_t sequence, std::string* out);
  void PutInOrder() const;
  void MakeMap(const Row& row, TDataValueMap* map) const;

  int32_t sequence_;
  bool batching_;
  int32_t expectedRows_;
  // The rows' order keys one after the other, each ended by a NUL.
  std::string keys_;
  std::vector<TString> names_;
  std::vector<TDataValue> values_;
  std::vector<Row> rows_;
  // The rows' indexes in key order (sorted instead of the rows, which
  // would touch every key's text to move it).
  mutable std::vector<uint32_t> order_;
  mutable bool ordered_;
};

// Stores `value` under `field` in a result row, where a name that differs
// only in case from one already there counts as that one: the entry keeps
// the name as first written and takes the new value.
void SetResultField(TDataValueMap* row, const TString& field, const TDataValue& value);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_RESULTS_H
