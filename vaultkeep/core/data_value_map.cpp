/*
 * Keeps TDataValue objects behind the plain words a TMap stores: writes put in a fresh heap copy,
 * reads hand back a copy, and a zero word marks an entry without a value. Copying a map goes entry
 * by entry through SetValue, so the two maps share no value object.
 */
#include "vaultkeep/core/data_value_map.h"

#include <new>

namespace {

const TDataValue* ValueAt(uintptr_t value) { return reinterpret_cast<const TDataValue*>(value); }

}  // namespace

void TDataValueMap::DeleteValue(uintptr_t value) { delete reinterpret_cast<TDataValue*>(value); }

TDataValueMap::TDataValueMap(const TDataValueMap& other) : TMap(&DeleteValue) { CopyFrom(other); }

TDataValueMap& TDataValueMap::operator=(const TDataValueMap& other) {
  CopyFrom(other);
  return *this;
}

bool TDataValueMap::CopyFrom(const TDataValueMap& other) {
  // Without this, Clear would empty the source before it is read.
  if (&other == this) return true;
  Clear();
  bool complete = true;
  // In order: keys equal without case come back in the order they had.
  other.ForEachEntry([this, &complete](const TString& key, uintptr_t value) {
    if (value == 0) {
      complete = TMap::Set(key, 0) && complete;
    } else {
      // The call stands before && so that later entries are still tried after one fails.
      complete = SetValue(key, *ValueAt(value)) && complete;
    }
  });
  return complete;
}

TDataValue TDataValueMap::GetValue(const char* key) const {
  uintptr_t value = Find(key);
  return value ? *ValueAt(value) : TDataValue();
}

bool TDataValueMap::SetValue(const TString& key, const TDataValue& value) {
  if (!key.IsValid()) return false;
  auto* copy = new (std::nothrow) TDataValue(value);
  if (!copy) return false;
  if (!TMap::Set(key, reinterpret_cast<uintptr_t>(copy))) {
    // The map stored nothing, so the copy still belongs to this method.
    delete copy;
    return false;
  }
  return true;
}

bool TDataValueMap::Next(TString* key, TDataValue* value) {
  uintptr_t word = 0;
  if (!TMap::Next(key, &word)) return false;
  if (value) *value = word ? *ValueAt(word) : TDataValue();
  return true;
}
