// The machine database: the one object through which the machine reaches
// its categories, titles, temporary titles, preferences and favorites. It
// routes the four data methods: the table "preferences" goes to the
// preferences, "movies" with the category "tempmovies" to the temporary
// titles, everything else to the category table; and it rebuilds
// everything but the temporary titles from disk on Rescan.
#ifndef VAULTKEEP_DATABASE_MACHINE_DATABASE_H
#define VAULTKEEP_DATABASE_MACHINE_DATABASE_H

#include <cstdint>

#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/category_table.h"
#include "vaultkeep/database/database_environment.h"
#include "vaultkeep/database/disk_title.h"
#include "vaultkeep/database/favorites_manager.h"
#include "vaultkeep/database/preference_data.h"
#include "vaultkeep/database/results.h"
#include "vaultkeep/database/temp_movies_map.h"
#include "vaultkeep/database/title_core.h"

namespace vk {

// The categories a machine starts with, made when its content folder holds
// no folder at all.
extern const char* const kDefaultCategories[7];

class TMachineDatabase {
 public:
  // `machineFolder` ends in a backslash; the categories live in its
  // "content\" folder. Nothing is read until Rescan. `environment` (not
  // owned) outlives the database.
  explicit TMachineDatabase(const TString& machineFolder,
                            TDatabaseEnvironment& environment = DetachedEnvironment());
  TMachineDatabase(const TMachineDatabase&) = delete;
  TMachineDatabase& operator=(const TMachineDatabase&) = delete;
  virtual ~TMachineDatabase();

  // The categories and their titles, then the preferences, then (unless in
  // categories-only mode) the favorites, from disk. Temporary titles stay.
  virtual void Rescan();
  // Refreshes one category and its titles.
  virtual bool LoadCategory(const TString& name);
  // "preferences": one row holding each field's preference, or the text
  // "_void" for a name the preferences lack (the where map and the order
  // are ignored). Otherwise the rows of the routed table.
  virtual bool GetInfo(const TString& table, const TPtrGroup<TString>& fields, const TDataValueMap& where,
                       const TString& orderBy, TResults* results);
  // "preferences": each storable name of the what map (in ascending name
  // order) is stored and "preferences.txt" rewritten; setting
  // "alwaysshowicon" or "notifyaboutnewcontent" starts the reminder
  // program. Otherwise the routed table's update (moves included).
  virtual bool SetInfo(const TString& table, const TDataValueMap& what, const TDataValueMap& where);
  // A temporary title under the info map's "moviename" (false without one
  // or when it is taken), taking the fields a temporary title stores; or a
  // category.
  virtual bool InsertInfo(const TString& table, const TDataValueMap& info);
  // A temporary title goes without a question; a category or a title on
  // disk after the user confirmed it.
  virtual bool DeleteInfo(const TString& table, const TDataValueMap& where);

  // Stores a ready-made temporary title (owned from here on), replacing a
  // row of that name.
  void AddTemporaryTitle(const TString& name, TTempTitleData* row);
  // The core of the title the map's "categoryname" and "moviename" name, or
  // null; for a title on disk *diskTitle (may be null) receives it, for a
  // temporary title it stays null.
  TTitleCore* FindTitle(const TDataValueMap& keys, TDiskTitle** diskTitle);
  // The number of titles in all categories.
  int32_t CountTitles() const;
  TPreferenceData* GetPreferences() { return preferences_; }
  TFavoritesManager* GetFavorites() { return favorites_; }
  // Whether a category of exactly that name is there.
  bool HasCategory(const TString& name) const;

  TCategoryTable* Categories() { return categories_; }
  TTempMoviesMap& TemporaryTitles() { return temporary_; }
  const TString& MachineFolder() const { return machineFolder_; }

 private:
  TDatabaseEnvironment& environment_;
  TCategoryTable* categories_;
  TPreferenceData* preferences_;
  TTempMoviesMap temporary_;
  TString machineFolder_;
  TFavoritesManager* favorites_;
};

// Makes machine folder + "content" with every missing parent and, when it
// holds no folder at all, the default categories in it. False when the
// content folder cannot be made.
bool MakeContentFolders(const TString& machineFolder);

// The opening sequence: the content folders, then `existing` rescanned, or
// (when it is null) a new database for the machine folder in
// `environment`, rescanned. The database to keep.
TMachineDatabase* OpenMachineDatabase(TMachineDatabase* existing, const TString& machineFolder,
                                      TDatabaseEnvironment& environment = DetachedEnvironment());

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_MACHINE_DATABASE_H
