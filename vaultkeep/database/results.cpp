/*
 * Collects query rows and puts them in order. Each row holds offsets into shared arrays of names,
 * values and key text, so rows added against one column list share its names. Adding a row appends
 * an order key and marks the order stale; PutInOrder then sorts row indexes, leaving the rows
 * where they are. A batch supplies the expected row count for reserving room and sorts when the
 * outermost one ends.
 */
#include "vaultkeep/database/results.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>

namespace vk {
namespace {

constexpr size_t kNumberWidth = 16;
constexpr size_t kTextWidth = 32;
constexpr char kSeparator[] = "~~\\``";

}  // namespace

// Fields "Name", "date", "NAME" give the columns date, Name and the indexes 1, 0, 1: the first
// spelling met stays. Indexes are looked up after the sort, which moves the names. Null fields are
// skipped.
TResultColumns::TResultColumns(const TPtrGroup<TString>& fields) {
  std::vector<const TString*> listed;
  for (int32_t i = 0; i < fields.Count(); ++i) {
    const TString* field = fields.At(i);
    if (!field) continue;
    listed.push_back(field);
    bool known = false;
    for (const TString& name : names_) known = known || CompareNoCase(name.Text(), field->Text()) == 0;
    if (!known) names_.push_back(*field);
  }
  // Distinct without case, so the order is strict: a map's order.
  std::sort(names_.begin(), names_.end(),
            [](const TString& a, const TString& b) { return CompareNoCase(a.Text(), b.Text()) < 0; });
  for (const TString* field : listed) {
    int32_t column = 0;
    while (CompareNoCase(names_[static_cast<size_t>(column)].Text(), field->Text()) != 0) ++column;
    fields_.push_back(Field{field, column});
  }
}

TResults::TResults() : sequence_(1), batching_(false), expectedRows_(0), ordered_(true) {}

TString TResults::OrderKey(const TDataValue& orderValue, int32_t sequence) {
  std::string key;
  AppendOrderKey(orderValue, sequence, &key);
  return TString(key.c_str());
}

// Padding makes text comparison follow the size of non-negative numbers: 7 becomes fifteen zeros
// and "7", which sorts before fourteen zeros and "42". Texts over 32 characters go in whole.
void TResults::AppendOrderKey(const TDataValue& orderValue, int32_t sequence, std::string* out) {
  char number[16];
  if (orderValue.IsNumber()) {
    // The zeros come before a minus sign as before any digit.
    const auto length = static_cast<size_t>(
        std::to_chars(number, number + sizeof number, orderValue.NumberValue()).ptr - number);
    if (length < kNumberWidth) out->append(kNumberWidth - length, '0');
    out->append(number, length);
  } else {
    const TString& text = orderValue.TextValue();
    const auto length = static_cast<size_t>(text.Length());
    out->append(text.Text(), length);
    if (length < kTextWidth) out->append(kTextWidth - length, ' ');
  }
  out->append(kSeparator, sizeof kSeparator - 1);
  out->append(number, static_cast<size_t>(std::to_chars(number, number + sizeof number, sequence).ptr - number));
}

// Takes ownership of a non-null row: its entries are copied out, then it is deleted. The order
// value is read after that, so it must not refer into the row.
bool TResults::Add(const TDataValue& orderValue, TDataValueMap* row) {
  if (!row) return false;
  const auto names = static_cast<uint32_t>(names_.size());
  const auto values = static_cast<uint32_t>(values_.size());
  row->ForEachEntry([&](const TString& name, uintptr_t word) {
    names_.push_back(name);
    values_.push_back(word ? *reinterpret_cast<const TDataValue*>(word) : TDataValue());
  });
  const auto count = static_cast<uint32_t>(names_.size() - names);
  delete row;
  AddKey(orderValue, names, values, count);
  return true;
}

// The returned offset is what AddRow takes as columnsAt; one call can serve many rows.
uint32_t TResults::AddColumns(const TResultColumns& columns) {
  const auto at = static_cast<uint32_t>(names_.size());
  names_.insert(names_.end(), columns.Names().begin(), columns.Names().end());
  if (values_.empty() && expectedRows_ > 0) {
    values_.reserve(static_cast<size_t>(expectedRows_) * columns.Names().size());
  }
  return at;
}

// Values pair with names by index from columnsAt, so they must come in column order, and count
// must not exceed the columns placed there.
void TResults::AddRow(const TDataValue& orderValue, uint32_t columnsAt, const TDataValue* values, int32_t count) {
  const auto at = static_cast<uint32_t>(values_.size());
  values_.insert(values_.end(), values, values + count);
  AddKey(orderValue, columnsAt, at, static_cast<uint32_t>(count));
}

void TResults::AddKey(const TDataValue& orderValue, uint32_t names, uint32_t values, uint32_t count) {
  if (keys_.empty() && expectedRows_ > 0) keys_.reserve(static_cast<size_t>(expectedRows_) * 48);
  // The key is kept as an offset because keys_ may move as it grows.
  Row row{{0, 0}, static_cast<uint32_t>(keys_.size()), names, values, count};
  AppendOrderKey(orderValue, sequence_++, &keys_);
  keys_ += '\0';
  const char* text = &keys_[row.key];
  // Sixteen lower-cased characters are packed high byte first, so comparing the two integers
  // orders like comparing the characters. Padding makes each key at least that long, and a padded
  // number fits whole, so unequal numbers are settled without reading the keys.
  for (uint64_t& part : row.prefix) {
    for (int i = 0; i < 8; ++i) {
      const unsigned char c = static_cast<unsigned char>(*text);
      if (c) ++text;
      part = (part << 8) | static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  if (rows_.empty() && expectedRows_ > 0) rows_.reserve(static_cast<size_t>(expectedRows_));
  rows_.push_back(row);
  ordered_ = false;
}

void TResults::PutInOrder() const {
  if (ordered_) return;
  // The keys are distinct without regard to case (each ends in its own
  // sequence number), so this order is strict.
  // Sorted side by side with their prefixes, so most comparisons look at
  // nothing else.
  struct Sortable {
    uint64_t prefix[2];
    uint32_t index;
  };
  std::vector<Sortable> sortable(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    sortable[i] = Sortable{{rows_[i].prefix[0], rows_[i].prefix[1]}, static_cast<uint32_t>(i)};
  }
  const auto before = [this](const Sortable& a, const Sortable& b) {
    if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
    if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
    return CompareNoCase(&keys_[rows_[a.index].key], &keys_[rows_[b.index].key]) < 0;
  };
  // Rows come in runs already in order (a table's rows in name order give
  // ordered keys when a query orders by name): the runs are merged, two
  // by two, so a result of a few runs costs a few passes.
  std::vector<size_t> runs{0};
  // A run starts wherever an entry sorts before its predecessor: keys a, c, b, d give the starts 0
  // and 2.
  for (size_t i = 1; i < sortable.size(); ++i) {
    if (before(sortable[i], sortable[i - 1])) runs.push_back(i);
  }
  // The closing size bounds the last run. With no rows the list is 0, 0, and the merge loop is
  // skipped.
  runs.push_back(sortable.size());
  std::vector<Sortable> merged(sortable.size());
  while (runs.size() > 2) {
    std::vector<size_t> joined{0};
    for (size_t r = 0; r + 1 < runs.size(); r += 2) {
      // An odd run at the end is merged with an empty range, which copies it across; without that
      // it would be lost when the buffers swap.
      const size_t end = r + 2 < runs.size() ? runs[r + 2] : runs[r + 1];
      std::merge(sortable.begin() + static_cast<std::ptrdiff_t>(runs[r]),
                 sortable.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]),
                 sortable.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]),
                 sortable.begin() + static_cast<std::ptrdiff_t>(end),
                 merged.begin() + static_cast<std::ptrdiff_t>(runs[r]), before);
      joined.push_back(end);
    }
    sortable.swap(merged);
    runs.swap(joined);
  }
  order_.resize(rows_.size());
  for (size_t i = 0; i < sortable.size(); ++i) order_[i] = sortable[i].index;
  ordered_ = true;
}

void TResults::MakeMap(const Row& row, TDataValueMap* map) const {
  for (uint32_t i = 0; i < row.count; ++i) map->SetValue(names_[row.names + i], values_[row.values + i]);
}

TResults::TBatch::TBatch(TResults* results, int32_t expectedRows) : results_(results), outer_(!results->batching_) {
  if (!outer_) return;  // an outer batch holds the rows back already
  results_->batching_ = true;
  results_->expectedRows_ = expectedRows;
}

// Only the outermost batch sorts, so nested ones add no passes.
TResults::TBatch::~TBatch() {
  if (!outer_) return;
  results_->batching_ = false;
  results_->expectedRows_ = 0;
  // The query is done when its rows are in order.
  results_->PutInOrder();
}

// Keeps the spelling the row already has: setting "NAME" on a row with "Name" replaces the value
// of "Name". A field with no match is added as given.
void SetResultField(TDataValueMap* row, const TString& field, const TDataValue& value) {
  TString name = field;
  row->ForEachEntry([&](const TString& key, uintptr_t) {
    if (CompareNoCase(key.Text(), field.Text()) == 0) name = key;
  });
  row->SetValue(name, value);
}

}  // namespace vk
