#include "vaultkeep/database/supplement.h"

#include <cstdio>

#include "vaultkeep/database/data_set.h"

namespace vk {
namespace {

// A level's key in the two maps: its number in decimal.
struct LevelName {
  explicit LevelName(int32_t level) { std::snprintf(text, sizeof text, "%ld", static_cast<long>(level)); }
  char text[16];
};

}  // namespace

TSupplement::TSupplement(TFavoritesManager* favorites) : depth_(0), favorites_(favorites) {}

void TSupplement::Push(TDataSetMap* table, const TString& rowKey) {
  ++depth_;
  const LevelName level(depth_);
  tables_.Set(level.text, reinterpret_cast<uintptr_t>(table));
  keys_.SetValue(TString(level.text), TDataValue::Text(rowKey));
}

void TSupplement::Pop() {
  if (depth_ <= 0) return;
  const LevelName level(depth_);
  tables_.Remove(level.text);
  keys_.Remove(level.text);
  --depth_;
}

TString TSupplement::KeyAt(int32_t level) const {
  const LevelName name(level);
  const auto* key = reinterpret_cast<const TDataValue*>(keys_.Find(name.text));
  return key ? key->TextValue() : TString();
}

bool TSupplement::GetValue(const TString& field, TDataValue* out) {
  for (int32_t level = depth_; level >= 1; --level) {
    const LevelName name(level);
    auto* table = reinterpret_cast<TDataSetMap*>(tables_.Find(name.text));
    const auto* key = reinterpret_cast<const TDataValue*>(keys_.Find(name.text));
    if (!table || !key) continue;
    if (table->GetField(key->TextValue(), field, out, this)) return true;
  }
  return false;
}

bool TSupplement::SetValue(const TString& field, const TDataValue& value) {
  for (int32_t level = depth_; level >= 1; --level) {
    const LevelName name(level);
    auto* table = reinterpret_cast<TDataSetMap*>(tables_.Find(name.text));
    const auto* stored = reinterpret_cast<const TDataValue*>(keys_.Find(name.text));
    if (!table || !stored) continue;
    TString key = stored->TextValue();
    const TString before = key;
    TDataValue copy = value;
    const bool accepted = table->SetField(key, field, copy, this);
    // A rename hands back the new key through `key`: this level's row now
    // goes by it.
    if (key != before) keys_.SetValue(TString(name.text), TDataValue::Text(key));
    if (accepted) return true;
  }
  return false;
}

void TSupplement::GetKeyContext(TDataValueMap* out) const {
  for (int32_t level = depth_; level >= 1; --level) {
    const LevelName name(level);
    auto* table = reinterpret_cast<TDataSetMap*>(tables_.Find(name.text));
    const auto* key = reinterpret_cast<const TDataValue*>(keys_.Find(name.text));
    if (!table || !key) continue;
    out->SetValue(table->GetKeyFieldName(), TDataValue::Text(key->TextValue()));
  }
}

}  // namespace vk
