// The row interface of the machine database: a row (TDataSet) answers and
// accepts named fields, and a row map (TDataSetMap) maps row keys to rows
// and answers the fields that belong to the map rather than to a row (the
// key field, positions, favorites).
//
// Field names compare without regard to case; values compare with case.
// A row that does not answer a field itself asks the query context (the
// supplement), which asks the maps of the rows that enclose it.
#ifndef VAULTKEEP_DATABASE_DATA_SET_H
#define VAULTKEEP_DATABASE_DATA_SET_H

#include <cstdint>
#include <vector>

#include "vaultkeep/core/data_value.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

class TFileBytes;
class TSupplement;

// Whether `field` is the field `name` (given in lower case), without regard
// to case.
inline bool IsField(const TString& field, const char* name) {
  const char first = field.Text()[0];
  const char lower = first >= 'A' && first <= 'Z' ? static_cast<char>(first - 'A' + 'a') : first;
  return lower == name[0] && CompareNoCase(field.Text(), name) == 0;
}

// The text a value gives when it is used as a name (a folder or row key):
// a text value's text, a number's decimal form (never the number marker).
TString NameOf(const TDataValue& value);

// One row.
class TDataSet {
 public:
  TDataSet() = default;
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;
  virtual ~TDataSet() = default;

  // Reads the row again from disk; the base has nothing to read.
  virtual void Reload() {}
  // Reads the row again as Reload does, keeping its values that live only
  // in memory when `keepTransient`, for a row whose table's rescan just
  // read its folder's "metadata.txt" (the row's folder is `tableFolder` +
  // `name` + "\"): `metadata` holds what that file gave, or is null when
  // it could not be read. The base ignores it and reloads.
  virtual void ReloadRead(const TString& tableFolder, const TString& name, const TFileBytes* metadata,
                          bool keepTransient);
  // Tells the row its folder (ending in a backslash) after a rename or a
  // move; the base keeps none.
  virtual void SetPath(const TString& folder) { (void)folder; }
  // The row's value of `field` into *out. The base has no fields of its
  // own and asks the supplement (false without one). A field nobody
  // answers leaves *out as it was.
  virtual bool GetValue(TSupplement* supplement, const TString& field, TDataValue* out);
  // Stores `value` as `field`; the base hands it to the supplement (false
  // without one).
  virtual bool SetValue(TSupplement* supplement, const TString& field, const TDataValue& value);
  // Copies the values that live only in memory into `map`, and back, so
  // that they survive a reload. The base keeps none.
  virtual void SaveTransient(TDataValueMap* map) { (void)map; }
  virtual void RestoreTransient(const TDataValueMap& map) { (void)map; }
};

// A map from row key to row, owning its rows (a row given up is deleted).
// Keys are found by exact match.
class TDataSetMap : public TMap {
 public:
  TDataSetMap();
  ~TDataSetMap() override = default;

  // The map's own value of `field` for the row `rowKey`; the base answers
  // nothing.
  virtual bool GetField(const TString& rowKey, const TString& field, TDataValue* out, TSupplement* supplement);
  // Stores a field that belongs to the map; the base accepts nothing. A
  // rename changes `rowKey` (the caller's copy of the key) and `value` (to
  // the name actually used).
  virtual bool SetField(TString& rowKey, const TString& field, TDataValue& value, TSupplement* supplement);
  // The name of the field that holds the row key.
  virtual TString GetKeyFieldName() const = 0;

  // The row stored under exactly `key`, or null.
  TDataSet* Row(const TString& key) const { return reinterpret_cast<TDataSet*>(Find(key)); }
  TDataSet* Row(const char* key) const { return reinterpret_cast<TDataSet*>(Find(key)); }
  // Stores `row` under `key`, deleting a row stored there before. The map
  // owns `row` from here on (it is deleted when it cannot be stored).
  bool StoreRow(const TString& key, TDataSet* row);

  // The map's keys in key order.
  void CollectKeys(TPtrGroup<TString>* keys) const;

  struct TRowEntry {
    TString key;
    TDataSet* row;
  };
  // The rows in key order, side by side, so that a walk over them all does
  // not chase the map's nodes; made again only after the map changed.
  const std::vector<TRowEntry>& RowsInOrder() const;

 private:
  static void DeleteRow(uintptr_t row);

  mutable std::vector<TRowEntry> rowsInOrder_;
  mutable uint64_t rowsGeneration_ = 0;
  mutable bool rowsMade_ = false;
};

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_DATA_SET_H
