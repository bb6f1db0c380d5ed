// TDataValueMap: a TMap whose values are heap TDataValue objects that the
// map owns (its destroyer deletes them). Copies are deep.
#ifndef VAULTKEEP_CORE_DATA_VALUE_MAP_H
#define VAULTKEEP_CORE_DATA_VALUE_MAP_H

#include <cstdint>

#include "vaultkeep/core/data_value.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/core/tstring.h"

class TDataValueMap : public TMap {
 public:
  TDataValueMap() : TMap(&DeleteValue) {}
  // Deep copies: every entry, in order, with a copy of its value.
  TDataValueMap(const TDataValueMap& other);
  TDataValueMap& operator=(const TDataValueMap& other);
  ~TDataValueMap() override = default;

  // Makes this map a deep copy of `other` (its own entries go first).
  // False when memory ran out part way.
  bool CopyFrom(const TDataValueMap& other);

  // A copy of the exact key's value; the number 0 when absent.
  TDataValue GetValue(const char* key) const;
  TDataValue GetValue(const TString& key) const { return GetValue(key.Text()); }
  // Stores a heap copy of `value`; an older value of the key is deleted.
  // False, with nothing changed, when the key is invalid or memory runs out.
  bool SetValue(const TString& key, const TDataValue& value);

  // As TMap::Next, with a copy of the value (the number 0 for an entry
  // that holds none).
  bool Next(TString* key, TDataValue* value);

  // The destroyer: deletes the TDataValue at `value`.
  static void DeleteValue(uintptr_t value);

  // Find, Lookup and Take give the TDataValue* as a word; whoever takes one
  // must DeleteValue it.

 protected:
  // For maps that watch what they give up; `destroyer` must delete the
  // TDataValue as DeleteValue does.
  explicit TDataValueMap(Destroyer destroyer) : TMap(destroyer) {}

 private:
  // Values must be heap TDataValue objects: use SetValue.
  using TMap::Set;
};

#endif  // VAULTKEEP_CORE_DATA_VALUE_MAP_H
