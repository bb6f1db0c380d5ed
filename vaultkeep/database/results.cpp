#include "vaultkeep/database/results.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace vk {
namespace {

constexpr size_t kNumberWidth = 16;
constexpr size_t kTextWidth = 32;
constexpr char kSeparator[] = "~~\\``";

}  // namespace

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
  // Made in place when it fits (it mostly does), so a key costs one block.
  char small[kTextWidth + sizeof kSeparator + 16];
  std::string large;
  char digits[16];
  const char* value = digits;
  size_t length;
  size_t width;
  char pad;
  if (orderValue.IsNumber()) {
    length = static_cast<size_t>(std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(orderValue.NumberValue())));
    width = kNumberWidth;
    pad = '0';
  } else {
    value = orderValue.TextValue().Text();
    length = std::strlen(value);
    width = kTextWidth;
    pad = ' ';
  }
  char number[16];
  const size_t numberLength = static_cast<size_t>(std::snprintf(number, sizeof number, "%ld", static_cast<long>(sequence)));
  const size_t padding = length < width ? width - length : 0;
  const size_t total = padding + length + (sizeof kSeparator - 1) + numberLength;
  char* key = small;
  if (total >= sizeof small) {
    large.resize(total + 1);
    key = &large[0];
  }
  // A number's zeros come before its digits, a text's blanks after it.
  char* at = key;
  if (pad == '0') at = static_cast<char*>(std::memset(at, '0', padding)) + padding;
  at = static_cast<char*>(std::memcpy(at, value, length)) + length;
  if (pad == ' ') at = static_cast<char*>(std::memset(at, ' ', padding)) + padding;
  at = static_cast<char*>(std::memcpy(at, kSeparator, sizeof kSeparator - 1)) + (sizeof kSeparator - 1);
  std::memcpy(at, number, numberLength + 1);
  return TString(key);
}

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

uint32_t TResults::AddColumns(const TResultColumns& columns) {
  const auto at = static_cast<uint32_t>(names_.size());
  names_.insert(names_.end(), columns.Names().begin(), columns.Names().end());
  if (values_.empty() && expectedRows_ > 0) {
    values_.reserve(static_cast<size_t>(expectedRows_) * columns.Names().size());
  }
  return at;
}

void TResults::AddRow(const TDataValue& orderValue, uint32_t columnsAt, const TDataValue* values, int32_t count) {
  const auto at = static_cast<uint32_t>(values_.size());
  values_.insert(values_.end(), values, values + count);
  AddKey(orderValue, columnsAt, at, static_cast<uint32_t>(count));
}

void TResults::AddKey(const TDataValue& orderValue, uint32_t names, uint32_t values, uint32_t count) {
  Row row{{0, 0}, OrderKey(orderValue, sequence_++), names, values, count};
  const char* text = row.key.Text();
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
  std::sort(sortable.begin(), sortable.end(), [this](const Sortable& a, const Sortable& b) {
    if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
    if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
    return CompareNoCase(rows_[a.index].key.Text(), rows_[b.index].key.Text()) < 0;
  });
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

TResults::TBatch::~TBatch() {
  if (!outer_) return;
  results_->batching_ = false;
  results_->expectedRows_ = 0;
  // The query is done when its rows are in order.
  results_->PutInOrder();
}

void SetResultField(TDataValueMap* row, const TString& field, const TDataValue& value) {
  TString name = field;
  row->ForEachEntry([&](const TString& key, uintptr_t) {
    if (CompareNoCase(key.Text(), field.Text()) == 0) name = key;
  });
  row->SetValue(name, value);
}

}  // namespace vk
