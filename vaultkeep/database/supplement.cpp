/*
 * Keeps a stack of enclosing rows and answers fields from it: Push and Pop must pair, and lookups,
 * updates and the key context walk from the newest level down to level 1.
 */
#include "vaultkeep/database/supplement.h"

#include "vaultkeep/database/data_set.h"

namespace vk {

TSupplement::TSupplement(TFavoritesManager* favorites) : depth_(0), favorites_(favorites) {}

void TSupplement::Push(TDataSetMap* table, const TString& rowKey) {
  levels_.push_back(Level{table, rowKey});
  depth_ = static_cast<int32_t>(levels_.size());
}

void TSupplement::Pop() {
  if (levels_.empty()) return;
  levels_.pop_back();
  depth_ = static_cast<int32_t>(levels_.size());
}

TString TSupplement::KeyAt(int32_t level) const {
  // With two levels pushed, 1 and 2 read indexes 0 and 1, while 0 and 3 give an empty key.
  if (level < 1 || level > depth_) return TString();
  return levels_[static_cast<size_t>(level - 1)].key;
}

bool TSupplement::GetValue(const TString& field, TDataValue* out) {
  for (int32_t level = depth_; level >= 1; --level) {
    // A copy: the answer may push or pop levels of its own.
    const Level here = levels_[static_cast<size_t>(level - 1)];
    if (here.table && here.table->GetField(here.key, field, out, this)) return true;
  }
  return false;
}

bool TSupplement::SetValue(const TString& field, const TDataValue& value) {
  for (int32_t level = depth_; level >= 1; --level) {
    TDataSetMap* table = levels_[static_cast<size_t>(level - 1)].table;
    if (!table) continue;
    // SetField changes the key through a reference, and a nested Push could move the vector's
    // storage, so it works on a local copy.
    TString key = levels_[static_cast<size_t>(level - 1)].key;
    const TString before = key;
    // SetField may rewrite its value, so each level starts from the caller's.
    TDataValue copy = value;
    const bool accepted = table->SetField(key, field, copy, this);
    // A rename hands back the new key through `key`: this level's row now
    // goes by it.
    if (key != before && level <= depth_) levels_[static_cast<size_t>(level - 1)].key = key;
    if (accepted) return true;
  }
  return false;
}

void TSupplement::GetKeyContext(TDataValueMap* out) const {
  for (int32_t level = depth_; level >= 1; --level) {
    const Level& here = levels_[static_cast<size_t>(level - 1)];
    // A level with a null map has no key field name to file its key under.
    if (here.table) out->SetValue(here.table->GetKeyFieldName(), TDataValue::Text(here.key));
  }
}

}  // namespace vk
