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
#ifndef VAULTKEEP_DATABASE_RESULTS_H
#define VAULTKEEP_DATABASE_RESULTS_H

#include <cstdint>
#include <vector>

#include "vaultkeep/core/data_value.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

class TResults : public TMap {
 public:
  TResults();
  ~TResults() override = default;

  // Files `row` (owned from here on) under the order key of `orderValue`
  // and the next sequence number.
  bool Add(const TDataValue& orderValue, TDataValueMap* row);

  // The order key of a value and a sequence number.
  static TString OrderKey(const TDataValue& orderValue, int32_t sequence);
  // The number of the next row added.
  int32_t NextSequence() const { return sequence_; }

  // While a batch lives, the rows added (each under its key, with its
  // sequence number, as Add gives them) are held back and filed when it
  // ends, in key order: a large result is built quicker from sorted keys.
  // The map holds the same rows under the same keys either way, but not
  // before the batch ends, so nothing may read the results meanwhile.
  class TBatch {
   public:
    // `expectedRows` (when known) makes room for that many rows at once.
    explicit TBatch(TResults* results, int32_t expectedRows = 0);
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;
    ~TBatch();

   private:
    TResults* results_;
  };

 private:
  struct Pending {
    uint64_t prefix[2];  // the key's first 16 bytes, lower-cased, for sorting
    TString key;
    TDataValueMap* row;
  };

  static void DeleteRow(uintptr_t row);
  void FilePending();

  int32_t sequence_;
  bool batching_;
  // Made room for once per batch where the row count is known: every
  // growth of a large block makes the allocator gather its small free
  // chunks first.
  std::vector<Pending> pending_;
};

// Stores `value` under `field` in a result row, where a name that differs
// only in case from one already there counts as that one: the entry keeps
// the name as first written and takes the new value.
void SetResultField(TDataValueMap* row, const TString& field, const TDataValue& value);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_RESULTS_H
