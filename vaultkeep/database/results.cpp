#include "vaultkeep/database/results.h"

#include <cstdio>
#include <string>

namespace vk {
namespace {

constexpr size_t kNumberWidth = 16;
constexpr size_t kTextWidth = 32;
constexpr char kSeparator[] = "~~\\``";

}  // namespace

TResults::TResults() : TMap(&DeleteRow), sequence_(1) {}

void TResults::DeleteRow(uintptr_t row) { delete reinterpret_cast<TDataValueMap*>(row); }

TString TResults::OrderKey(const TDataValue& orderValue, int32_t sequence) {
  std::string key;
  if (orderValue.IsNumber()) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(orderValue.NumberValue()));
    key = digits;
    if (key.size() < kNumberWidth) key.insert(0, kNumberWidth - key.size(), '0');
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
  if (!Set(key, reinterpret_cast<uintptr_t>(row))) {
    delete row;
    return false;
  }
  return true;
}

void SetResultField(TDataValueMap* row, const TString& field, const TDataValue& value) {
  TString name = field;
  row->ForEachEntry([&](const TString& key, uintptr_t) {
    if (CompareNoCase(key.Text(), field.Text()) == 0) name = key;
  });
  row->SetValue(name, value);
}

}  // namespace vk
