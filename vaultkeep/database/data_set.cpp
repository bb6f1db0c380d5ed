/*
 * Supplies what rows and row maps do by default: a row hands its fields to the supplement, and a
 * map refuses them. The map stores row pointers as plain words and gives its base DeleteRow to
 * free them.
 */
#include "vaultkeep/database/data_set.h"

#include <new>

#include "vaultkeep/database/supplement.h"

namespace vk {

TString NameOf(const TDataValue& value) {
  return value.IsNumber() ? TString(value.NumberValue()) : value.TextValue();
}

void TDataSet::ReloadRead(const TString&, const TString&, const TFileBytes*, bool keepTransient) {
  TDataValueMap saved;
  if (keepTransient) SaveTransient(&saved);
  Reload();
  if (keepTransient) RestoreTransient(saved);
}

bool TDataSet::GetValue(TSupplement* supplement, const TString& field, TDataValue* out) {
  return supplement ? supplement->GetValue(field, out) : false;
}

bool TDataSet::SetValue(TSupplement* supplement, const TString& field, const TDataValue& value) {
  return supplement ? supplement->SetValue(field, value) : false;
}

TDataSetMap::TDataSetMap() : TMap(&DeleteRow) {}

void TDataSetMap::DeleteRow(uintptr_t row) { delete reinterpret_cast<TDataSet*>(row); }

bool TDataSetMap::GetField(const TString&, const TString&, TDataValue*, TSupplement*) { return false; }

bool TDataSetMap::SetField(TString&, const TString&, TDataValue&, TSupplement*) { return false; }

bool TDataSetMap::StoreRow(const TString& key, TDataSet* row) {
  if (!row) return false;
  if (!Set(key, reinterpret_cast<uintptr_t>(row))) {
    // The row is gone when this returns false, so the caller must not use or delete it.
    delete row;
    return false;
  }
  return true;
}

void TDataSetMap::CollectKeys(TPtrGroup<TString>* keys) const {
  ForEachEntry([keys](const TString& key, uintptr_t) {
    if (TString* copy = new (std::nothrow) TString(key)) keys->Append(copy);
  });
}

const std::vector<TDataSetMap::TRowEntry>& TDataSetMap::RowsInOrder() const {
  // The generation tells whether the map changed since the list was made; rowsMade_ forces the
  // first build even if the generation equals the starting 0. The entries borrow the map's rows,
  // and a rebuild replaces the contents behind a reference returned earlier.
  if (!rowsMade_ || rowsGeneration_ != Generation()) {
    rowsInOrder_.clear();
    rowsInOrder_.reserve(static_cast<size_t>(Count()));
    ForEachEntry([this](const TString& key, uintptr_t word) {
      rowsInOrder_.push_back(TRowEntry{key, reinterpret_cast<TDataSet*>(word)});
    });
    rowsGeneration_ = Generation();
    rowsMade_ = true;
  }
  return rowsInOrder_;
}

}  // namespace vk
