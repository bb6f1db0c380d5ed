// The titles of one category: table "movies", key field "moviename", the
// category's folder; a row is a subfolder that holds "metadata.txt".
#ifndef VAULTKEEP_DATABASE_TITLE_TABLE_H
#define VAULTKEEP_DATABASE_TITLE_TABLE_H

#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/table.h"

namespace vk {

class TTitleTable : public TTable {
 public:
  // `environment` (not owned) outlives the table and goes to every title.
  TTitleTable(const TString& categoryFolder, TDatabaseEnvironment& environment);
  ~TTitleTable() override = default;

  // "favoritenumber": the title's slot in the favorites (1 the most
  // recent, 0 when it is not there); "favorite": 1 when it is there, else
  // 0. The title is the supplement's "categoryname" and "moviename".
  bool GetField(const TString& rowKey, const TString& field, TDataValue* out, TSupplement* supplement) override;
  // A rename ("moviename") also renames the title's favorites entry,
  // keeping its slot.
  bool SetField(TString& rowKey, const TString& field, TDataValue& value, TSupplement* supplement) override;
  // "delete", "Confirm Cartridge Delete", "Are you sure you want to delete
  // the cartridge named %s?".
  bool GetDeleteConfirmation(TString* command, TString* caption, TString* format) override;
  // A disk title for the folder.
  TDataSet* CreateRow(const TString& folder) override;
};

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_TITLE_TABLE_H
