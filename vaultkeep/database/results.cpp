#include "vaultkeep/database/results.h"

#include <algorithm>
#include <string>

namespace vk {
namespace {

constexpr size_t kNumberWidth = 16;
constexpr size_t kTextWidth = 32;
constexpr char kSeparator[] = "~~\\``";

}  // namespace

TResults::TResults() : TMap(&DeleteRow), sequence_(1), batching_(false) {}

void TResults::DeleteRow(uintptr_t row) { delete reinterpret_cast<TDataValueMap*>(row); }

TString TResults::OrderKey(const TDataValue& orderValue, int32_t sequence) {
  std::string key;
  key.reserve(kTextWidth + sizeof kSeparator + 12);
  if (orderValue.IsNumber()) {
    const std::string digits = std::to_string(static_cast<long>(orderValue.NumberValue()));
    if (digits.size() < kNumberWidth) key.append(kNumberWidth - digits.size(), '0');
    key += digits;
  } else {
    key = orderValue.TextValue().Text();
    if (key.size() < kTextWidth) key.append(kTextWidth - key.size(), ' ');
  }
  key += kSeparator;
  key += std::to_string(static_cast<long>(sequence));
  return TString(key.c_str());
}

bool TResults::Add(const TDataValue& orderValue, TDataValueMap* row) {
  if (!row) return false;
  const TString key = OrderKey(orderValue, sequence_++);
  if (batching_) {
    Pending entry{{0, 0}, key, row};
    const char* text = key.Text();
    for (uint64_t& part : entry.prefix) {
      for (int i = 0; i < 8; ++i) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c) ++text;
        part = (part << 8) | static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      }
    }
    pending_.push_back(entry);
    return true;
  }
  if (!Set(key, reinterpret_cast<uintptr_t>(row))) {
    delete row;
    return false;
  }
  return true;
}

TResults::TBatch::TBatch(TResults* results, int32_t expectedRows) : results_(results) {
  results_->batching_ = true;
  if (expectedRows > 0) results_->pending_.reserve(static_cast<size_t>(expectedRows));
}

TResults::TBatch::~TBatch() {
  results_->batching_ = false;
  results_->FilePending();
}

void TResults::FilePending() {
  // The keys are distinct (each ends in its own sequence number), so the
  // order of filing changes nothing but how quickly the map is built.
  // Filed in key order, each goes straight to the end of the map.
  std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
    if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
    if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
    return CompareNoCase(a.key.Text(), b.key.Text()) < 0;
  });
  for (Pending& entry : pending_) {
    if (!SetInOrder(entry.key, reinterpret_cast<uintptr_t>(entry.row))) delete entry.row;
  }
  std::vector<Pending>().swap(pending_);
}

void SetResultField(TDataValueMap* row, const TString& field, const TDataValue& value) {
  TString name = field;
  row->ForEachEntry([&](const TString& key, uintptr_t) {
    if (CompareNoCase(key.Text(), field.Text()) == 0) name = key;
  });
  row->SetValue(name, value);
}

}  // namespace vk
