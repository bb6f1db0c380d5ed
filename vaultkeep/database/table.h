// A table backed by one folder: its rows are the folder's subfolders, kept
// in the user's order by a position manager. The generic operations every
// table shares live here: field answers for the key and "position", the
// where-list test, selection into ordered results, the two-phase update,
// the confirmed delete, the rescan that keeps the rows in step with the
// folder, and the refresh of one row.
#ifndef VAULTKEEP_DATABASE_TABLE_H
#define VAULTKEEP_DATABASE_TABLE_H

#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/data_set.h"
#include "vaultkeep/database/database_environment.h"
#include "vaultkeep/database/position_manager.h"
#include "vaultkeep/database/results.h"
#include "vaultkeep/database/supplement.h"

namespace vk {

// Whether the row matches every entry of `where`: its value of each field
// (asked with the row's GetValue, starting from the number 0) must equal
// the wanted value, text with case and number; a wanted number 0 matches
// anything. An empty where map matches every row.
bool WhereMatches(TDataSet* row, TSupplement* supplement, const TDataValueMap& where);

// The selection every row map shares: for each row in key order that
// matches `where` (with the row's level pushed), a result row holding each
// field of `fields` (the number 0 when nobody answers), filed under the
// row's value of `orderBy` (the number 0 when nobody answers or the name is
// empty).
void SelectRows(TDataSetMap* table, const TPtrGroup<TString>& fields, const TDataValueMap& where,
                const TString& orderBy, TResults* results, TSupplement* supplement);

// The update every row map shares, in two phases so that renames cannot
// disturb the walk: first the keys of the rows matching `where`, then for
// each of them (with its level pushed) every entry of `what` in ascending
// field order through the row's SetValue; entries nobody accepts are
// ignored.
void UpdateRows(TDataSetMap* table, const TDataValueMap& what, const TDataValueMap& where,
                TSupplement* supplement);

class TTable : public TDataSetMap {
 public:
  // `folder` ends in a backslash; it and `rowsNeedMetadata` go to the
  // table's position manager. `environment` (not owned) outlives the table.
  TTable(const TString& folder, const char* tableName, const char* keyFieldName, bool rowsNeedMetadata,
         TDatabaseEnvironment& environment);
  ~TTable() override;

  // The key field gives the row key (a text), "position" the row's
  // position (a number, 0 when it has none).
  bool GetField(const TString& rowKey, const TString& field, TDataValue* out, TSupplement* supplement) override;
  // The key field renames the row's folder (see TPositionManager::Rename):
  // the row moves to its new key, `value` and `rowKey` become the name
  // used, and the row is told its new folder. "position" moves the row.
  bool SetField(TString& rowKey, const TString& field, TDataValue& value, TSupplement* supplement) override;
  TString GetKeyFieldName() const override { return keyFieldName_; }

  // Keeps the rows in step with the folder: the positions are rescanned,
  // rows whose folder is gone are deleted, and every row is loaded. Rows
  // that need "metadata.txt" are refreshed from the read that found them
  // as the folder walk goes, and new ones are made afterwards in the order
  // of the positions; other rows are loaded (LoadRow) in ascending name
  // order.
  virtual void Rescan();
  // SelectRows, when `table` is this table's name (false otherwise).
  virtual bool Select(const TString& table, const TPtrGroup<TString>& fields, const TDataValueMap& where,
                      const TString& orderBy, TResults* results, TSupplement* supplement);
  // UpdateRows, when `table` is this table's name (false otherwise).
  virtual bool Update(const TString& table, const TDataValueMap& what, const TDataValueMap& where,
                      TSupplement* supplement);
  // Deletes the one row the where map's key field names, after the user
  // confirmed it: the callback named by the confirmation's command is
  // called with the key context before the folder goes; then the folder
  // tree, the row, its position and its favorites entries are removed.
  // False, changing nothing, for another table, a where map without the
  // key as a text, a row that does not exist or does not match, a table
  // without a confirmation, or an answer other than Yes; false, with the
  // row kept, when the folder cannot be deleted.
  virtual bool Delete(const TString& table, const TDataValueMap& where, TSupplement* supplement);
  // The callback name, caption and message format ("%s" stands for the row
  // key) of the delete confirmation; false (the base) makes rows
  // undeletable.
  virtual bool GetDeleteConfirmation(TString* command, TString* caption, TString* format);
  // A new row for the folder (ending in a backslash).
  virtual TDataSet* CreateRow(const TString& folder) = 0;

  // Refreshes one row from disk, or creates it: a row that exists keeps
  // its values that live only in memory across the reload. The name finds
  // its row and folder without regard to case; a name that is not one
  // folder name (empty, ".", "..", or holding "\", "/" or ":") is no row
  // and changes nothing. A name whose
  // folder is not there (or, for rows that need one, lacks "metadata.txt")
  // drops any row of that name and gives false. A new row whose name has
  // no position yet is placed after the last row.
  bool LoadRow(const TString& name);

  const TString& TableName() const { return tableName_; }
  const TString& Folder() const { return positions_->Folder(); }
  // The table's folder, after it was renamed or moved.
  void SetFolder(const TString& folder) { positions_->SetFolder(folder); }
  TPositionManager& Positions() { return *positions_; }
  const TPositionManager& Positions() const { return *positions_; }

 protected:
  bool IsThisTable(const TString& table) const { return CompareNoCase(table.Text(), tableName_.Text()) == 0; }
  TDatabaseEnvironment& Environment() const { return environment_; }

 private:
  // The refresh of LoadRow for a name known to be a row.
  void RefreshRow(const TString& name);
  // The key a row of that name goes by: the name itself when a row or a
  // position has it exactly, else the one that differs only in case, else
  // the spelling of its folder on disk.
  TString KeyFor(const TString& name) const;

  TPositionManager* positions_;
  TString tableName_;
  TString keyFieldName_;
  TDatabaseEnvironment& environment_;
};

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_TABLE_H
