// The categories: table "categories", key field "categoryname", the
// machine's content folder; every subfolder is a category. Operations on
// the table "movies" go through it to the title tables of its categories.
#ifndef VAULTKEEP_DATABASE_CATEGORY_TABLE_H
#define VAULTKEEP_DATABASE_CATEGORY_TABLE_H

#include <cstdint>

#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/category_data.h"
#include "vaultkeep/database/table.h"
#include "vaultkeep/database/title_table.h"

namespace vk {

class TCategoryTable : public TTable {
 public:
  // `contentFolder` ends in a backslash. `environment` (not owned)
  // outlives the table and decides whether rows get title tables.
  TCategoryTable(const TString& contentFolder, TDatabaseEnvironment& environment);
  ~TCategoryTable() override = default;

  // A rename ("categoryname") also moves every favorites entry of the old
  // category to the new name.
  bool SetField(TString& rowKey, const TString& field, TDataValue& value, TSupplement* supplement) override;

  // "categories" is answered by the table itself. "movies" visits the
  // categories (only the one the where map's "categoryname" names, without
  // regard to case, when it names one) with each category's level pushed,
  // and forwards the call to its title table; a category without titles
  // (categories-only mode) is skipped. Select and Update answer whether
  // every visited category answered; any other table name gives false.
  bool Select(const TString& table, const TPtrGroup<TString>& fields, const TDataValueMap& where,
              const TString& orderBy, TResults* results, TSupplement* supplement) override;
  // An update of "movies" whose what map holds "categoryname" moves titles
  // (MoveTitles).
  bool Update(const TString& table, const TDataValueMap& what, const TDataValueMap& where,
              TSupplement* supplement) override;
  // Deleting "movies" answers whether a visited category deleted the
  // title.
  bool Delete(const TString& table, const TDataValueMap& where, TSupplement* supplement) override;
  // "deletecategory", "Confirm Category Delete", "Are you sure you want to
  // delete the category named %s and all of the contained cartridges?".
  bool GetDeleteConfirmation(TString* command, TString* caption, TString* format) override;
  // A category row (without titles in categories-only mode).
  TDataSet* CreateRow(const TString& folder) override;

  // Creates a category (table "categories" only): the info map's
  // "categoryname", sanitised and made unique, becomes a new folder (not
  // its parents) and a row after the last. False when there is no name or
  // the folder cannot be made.
  virtual bool Insert(const TString& table, const TDataValueMap& info, TSupplement* supplement);
  // Moves the titles the where map selects into the category the what
  // map's "categoryname" names (exactly): a title already there only takes
  // the what map's other fields; any other is moved under a unique name,
  // keeping its favorites slot and its in-memory values, and then takes
  // the other fields. True when at least one title moved to another
  // category.
  virtual bool MoveTitles(const TDataValueMap& what, const TDataValueMap& where, TSupplement* supplement);

  // The category row stored under exactly `name`, or null.
  TCategoryData* Category(const TString& name) const { return static_cast<TCategoryData*>(Row(name)); }

 private:
  enum class Combine { kAll, kAny };
  // Visits the categories a title operation concerns (see Select) and
  // combines the answers of `visit` (called with the title table).
  template <typename Visit>
  bool VisitCategories(const TDataValueMap& where, TSupplement* supplement, Combine combine, Visit visit);

  uint8_t filter_;
  TString filterName_;
};

// Whether a table name is "movies" / "categories" / "preferences", without
// regard to case.
bool IsMoviesTable(const TString& table);
bool IsCategoriesTable(const TString& table);
bool IsPreferencesTable(const TString& table);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_CATEGORY_TABLE_H
