// The favorites: the machine's list of recently played titles, most recent
// first, at most "maxfavorites" long, kept in "favorites.txt" in the
// machine folder. An entry is category name + "\" + title name; slots are
// numbered from 1 (the most recent). The file holds the entries in slot
// order separated by ",\n", nothing after the last; it is replaced whole
// (platform::FileReplacement), so a crash or a second writer never leaves
// a truncated or mixed list.
#ifndef VAULTKEEP_DATABASE_FAVORITES_MANAGER_H
#define VAULTKEEP_DATABASE_FAVORITES_MANAGER_H

#include <cstdint>
#include <vector>

#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/preference_data.h"

namespace vk {

class TMachineDatabase;

class TFavoritesManager {
 public:
  static constexpr const char kFileName[] = "favorites.txt";
  static constexpr int32_t kDefaultLimit = 10;
  static constexpr int32_t kHighestLimit = 100;

  // `machineFolder` ends in a backslash; `preferences` is not owned.
  TFavoritesManager(const TString& machineFolder, TPreferenceData* preferences);
  TFavoritesManager(const TFavoritesManager&) = delete;
  TFavoritesManager& operator=(const TFavoritesManager&) = delete;
  virtual ~TFavoritesManager() = default;

  // The length limit: "maxfavorites" when it is a number from 1 to 100;
  // 10 when it is missing, a text or below 1; 100 above that. A limit that
  // differs from the stored value is stored (as a number) and
  // "preferences.txt" rewritten.
  int32_t GetMaxFavorites();
  // The entry's slot, or 0.
  int32_t FavoriteNumber(const TString& category, const TString& title) const;
  // Whether slot n + 1 is filled (n counts from 0); its category and title,
  // split at the first "\" and trimmed.
  bool GetFavorite(int32_t n, TString* category, TString* title);
  // The map's "categoryname" and "moviename" become slot 1; every entry
  // that contains that entry text (without regard to case) goes, and the
  // list is cut to the limit.
  void AddRecent(const TDataValueMap& keys);
  // Removes every entry that contains the key map's entry text (without
  // regard to case); without "moviename" (a deleted category) that is
  // category + "\", so all of its titles.
  void RemoveFavorites(const TDataValueMap& keys);
  // The old entry, when it is there, becomes the new one in its slot.
  void RenameTitle(const TString& oldCategory, const TString& oldTitle, const TString& newCategory,
                   const TString& newTitle);
  // Every entry of the old category (without regard to case) moves to the
  // new name.
  void RenameCategory(const TString& oldName, const TString& newName);
  // Reads "favorites.txt" (split at every comma, trimmed) and keeps, in
  // file order and up to the limit, the entries whose title the database
  // finds; the file is then rewritten (empty when it was missing).
  void LoadFavorites(TMachineDatabase* database);

  // The slot of each entry text held (for tests).
  const TMap& Index() const { return index_; }
  TString FilePath() const { return machineFolder_ + TString(kFileName); }

 private:
  using TSlotArray = std::vector<TString>;

  // limit + 2 entry texts, each filled slot at its number (0 stays empty).
  TSlotArray SlotArray(int32_t limit) const;
  // Gives the non-empty texts, from position 0 on, the slots 1, 2, 3, ...
  // up to the limit and writes the file (a file that cannot be written
  // stays as it was, the failure logged, and the slots change all the
  // same).
  void Commit(const TSlotArray& slots);
  void WriteFile(const std::vector<TString>& entries) const;

  TString machineFolder_;
  TPreferenceData* preferences_;
  TMap index_;  // entry text to slot number
};

// Splits an entry text at its first "\" into category and title, each
// trimmed; without a backslash both are empty.
void SplitFavorite(const TString& entry, TString* category, TString* title);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_FAVORITES_MANAGER_H
