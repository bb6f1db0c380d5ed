/*
 * Ties a category's titles to the favorites list. Reads of the two favorites fields are computed
 * on each call, and a successful rename is passed on to the favorites; everything else falls
 * through to TTable. In both cases the favorites know a title by the supplement's category and
 * title names, not by the row key.
 */
#include "vaultkeep/database/title_table.h"

#include <new>

#include "vaultkeep/database/favorites_manager.h"
#include "vaultkeep/database/title_data.h"

namespace vk {
namespace {

// A number does not count as a name: it gives an empty text, not its digits.
TString SupplementText(TSupplement* supplement, const char* field) {
  TDataValue value;
  if (supplement) supplement->GetValue(TString(field), &value);
  return value.IsNumber() ? TString() : value.TextValue();
}

}  // namespace

TTitleTable::TTitleTable(const TString& categoryFolder, TDatabaseEnvironment& environment)
    : TTable(categoryFolder, "movies", "moviename", true, environment) {}

bool TTitleTable::GetField(const TString& rowKey, const TString& field, TDataValue* out, TSupplement* supplement) {
  const bool number = IsField(field, "favoritenumber");
  if (number || IsField(field, "favorite")) {
    int32_t slot = 0;
    TFavoritesManager* favorites = supplement ? supplement->GetFavorites() : nullptr;
    // Without a supplement or favorites the slot stays 0, and the read still succeeds. Slot 3
    // gives "favoritenumber" 3 and "favorite" 1.
    if (favorites) {
      slot = favorites->FavoriteNumber(SupplementText(supplement, "categoryname"),
                                       SupplementText(supplement, "moviename"));
    }
    *out = TDataValue::Number(number ? slot : (slot >= 1 ? 1 : 0));
    return true;
  }
  return TTable::GetField(rowKey, field, out, supplement);
}

bool TTitleTable::SetField(TString& rowKey, const TString& field, TDataValue& value, TSupplement* supplement) {
  if (!IsField(field, "moviename")) return TTable::SetField(rowKey, field, value, supplement);
  // Taken before the table stores the new name, since the supplement could answer with that one
  // afterwards and the rename would go unnoticed.
  const TString oldName = SupplementText(supplement, "moviename");
  // A refused rename leaves the favorites entry under its old name.
  if (!TTable::SetField(rowKey, field, value, supplement)) return false;
  const TString newName = value.TextValue();
  TFavoritesManager* favorites = supplement ? supplement->GetFavorites() : nullptr;
  if (favorites && newName != oldName) {
    const TString category = SupplementText(supplement, "categoryname");
    favorites->RenameTitle(category, oldName, category, newName);
  }
  return true;
}

bool TTitleTable::GetDeleteConfirmation(TString* command, TString* caption, TString* format) {
  *command = "delete";
  *caption = "Confirm Cartridge Delete";
  *format = "Are you sure you want to delete the cartridge named %s?";
  return true;
}

TDataSet* TTitleTable::CreateRow(const TString& folder) {
  // Null when there is no memory for the object, so callers must check.
  return new (std::nothrow) TDiskTitleData(folder, Environment());
}

}  // namespace vk
