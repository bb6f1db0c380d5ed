/*
 * Keeps the list of recent titles as a map from entry text to slot number and mirrors it to a text
 * file. Every change takes the same path: SlotArray lays the map out by slot, the method blanks or
 * replaces texts in that array, and Commit numbers what is left, rebuilds the map and writes the
 * file. No method has to close gaps or shift entries itself, since Commit does both. LoadFavorites
 * joins this path with an array it fills from the file, keeping only titles the database can find,
 * so the database must have its titles before it is called.
 */
#include "vaultkeep/database/favorites_manager.h"

#include <cstring>
#include <string>

#include "vaultkeep/database/file_rewrite.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/database/tag_file.h"

namespace vk {
namespace {

constexpr char kLimitName[] = "maxfavorites";
// LoadFavorites splits at the comma alone; the line feed then leads the next entry and is trimmed
// off.
constexpr char kEntrySeparator[] = ",\n";

bool IsEntrySpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Works on a length, not a terminator, so it can cut a piece out of the middle of a file's bytes.
// A piece of nothing but blanks gives an empty text, because the second loop stops at `first`.
TString Trimmed(const char* text, size_t length) {
  size_t first = 0;
  while (first < length && IsEntrySpace(text[first])) ++first;
  while (length > first && IsEntrySpace(text[length - 1])) --length;
  TString trimmed;
  trimmed.Assign(text + first, static_cast<int32_t>(length - first));
  return trimmed;
}

TString TextOf(const TDataValueMap& map, const char* field) {
  const TDataValue value = map.GetValue(field);
  return value.IsNumber() ? TString() : value.TextValue();
}

TString EntryText(const TString& category, const TString& title) { return category + TString("\\") + title; }

// Slots count from 1, which leaves 0 free to mean that an entry is not in the map.
int32_t SlotOf(uintptr_t word) { return static_cast<int32_t>(static_cast<uint32_t>(word)); }

}  // namespace

void SplitFavorite(const TString& entry, TString* category, TString* title) {
  const char* text = entry.Text();
  const char* slash = std::strchr(text, '\\');
  if (!slash) {
    *category = TString();
    *title = TString();
    return;
  }
  *category = Trimmed(text, static_cast<size_t>(slash - text));
  *title = Trimmed(slash + 1, std::strlen(slash + 1));
}

TFavoritesManager::TFavoritesManager(const TString& machineFolder, TPreferenceData* preferences)
    : machineFolder_(machineFolder), preferences_(preferences) {}

int32_t TFavoritesManager::GetMaxFavorites() {
  if (!preferences_) return kDefaultLimit;
  const TDataValue stored = preferences_->GetValue(kLimitName);
  // A missing or text value counts as 0 and so falls to the default. A stored 250 becomes 100 and
  // is written back; the next call then finds 100, which equals the limit, and writes nothing.
  const int32_t wanted = stored.IsNumber() ? stored.NumberValue() : 0;
  const int32_t limit = wanted < 1 ? kDefaultLimit : (wanted > kHighestLimit ? kHighestLimit : wanted);
  if (!stored.IsNumber() || stored.NumberValue() != limit) {
    preferences_->SetValue(TString(kLimitName), TDataValue::Number(limit));
    preferences_->Write();
  }
  return limit;
}

int32_t TFavoritesManager::FavoriteNumber(const TString& category, const TString& title) const {
  return SlotOf(index_.Find(EntryText(category, title)));
}

TFavoritesManager::TSlotArray TFavoritesManager::SlotArray(int32_t limit) const {
  // Two more than the limit: position 0 stays free for AddRecent to put a new entry ahead of slot
  // 1, and the last position is a spare that is never filled. With a limit of 10 there are 12
  // positions, 0 to 11. Slots above a limit that has since been lowered are left out.
  TSlotArray slots(static_cast<size_t>(limit) + 2);
  index_.ForEachEntry([&](const TString& entry, uintptr_t word) {
    const int32_t slot = SlotOf(word);
    if (slot >= 1 && slot <= limit) slots[static_cast<size_t>(slot)] = entry;
  });
  return slots;
}

void TFavoritesManager::Commit(const TSlotArray& slots) {
  const int32_t limit = GetMaxFavorites();
  // The map is rebuilt from `slots` alone, so an entry missing from the array is forgotten here.
  index_.Clear();
  std::vector<TString> entries;
  int32_t next = 0;
  for (const TString& entry : slots) {
    if (entry.Length() == 0) continue;
    if (next >= limit) break;
    // One slot per entry: a second copy of a text closes up like a gap.
    if (index_.Lookup(entry, nullptr)) continue;
    // Numbers follow the order of the array, not the positions in it. The texts "", A, "", B, A
    // give A slot 1 and B slot 2, and the second A is passed over.
    index_.Set(entry, static_cast<uintptr_t>(++next));
    entries.push_back(entry);
  }
  WriteFile(entries);
}

void TFavoritesManager::WriteFile(const std::vector<TString>& entries) const {
  std::string text;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += kEntrySeparator;
    text += entries[i].Text();
  }
  RewriteFile(FilePath(), text);
}

bool TFavoritesManager::GetFavorite(int32_t n, TString* category, TString* title) {
  const TSlotArray slots = SlotArray(GetMaxFavorites());
  // The sign is tested before the cast, and the 1 is added as size_t so that the largest int32_t
  // cannot overflow. An `n` equal to the limit reaches the spare last position, which is empty,
  // and gives false.
  if (n < 0 || static_cast<size_t>(n) + 1 >= slots.size()) return false;
  const TString& entry = slots[static_cast<size_t>(n) + 1];
  if (entry.Length() == 0) return false;
  SplitFavorite(entry, category, title);
  return true;
}

void TFavoritesManager::AddRecent(const TDataValueMap& keys) {
  const TString category = TextOf(keys, "categoryname");
  const TString title = TextOf(keys, "moviename");
  // Without both names there is no title to remember, and the entry text
  // would match every entry.
  if (category.Length() == 0 || title.Length() == 0) return;
  const TString entry = EntryText(category, title);
  TSlotArray slots = SlotArray(GetMaxFavorites());
  for (TString& slot : slots) {
    if (slot.Length() > 0 && FindNoCase(slot.Text(), entry.Text())) slot = TString();
  }
  // Position 0 comes before slot 1, so Commit makes this entry number 1 and moves the others down.
  // If the list was full and nothing was blanked above, the oldest entry drops off the end.
  slots[0] = entry;
  Commit(slots);
}

void TFavoritesManager::RemoveFavorites(const TDataValueMap& keys) {
  const TString category = TextOf(keys, "categoryname");
  // With neither name the entry text would be a lone backslash, which every entry built by
  // EntryText contains, and the whole list would go.
  if (category.Length() == 0) return;
  // A category without a title gives, for example, "Games\", which is contained in each entry of
  // that category.
  const TString title = keys.Lookup("moviename", nullptr) ? TextOf(keys, "moviename") : TString();
  const TString entry = EntryText(category, title);
  TSlotArray slots = SlotArray(GetMaxFavorites());
  for (TString& slot : slots) {
    if (slot.Length() > 0 && FindNoCase(slot.Text(), entry.Text())) slot = TString();
  }
  Commit(slots);
}

void TFavoritesManager::RenameTitle(const TString& oldCategory, const TString& oldTitle,
                                    const TString& newCategory, const TString& newTitle) {
  uintptr_t word = 0;
  if (!index_.Lookup(EntryText(oldCategory, oldTitle), &word)) return;
  const int32_t limit = GetMaxFavorites();
  TSlotArray slots = SlotArray(limit);
  const int32_t slot = SlotOf(word);
  if (slot < 1 || slot > limit) return;
  // Replacing the text in place keeps the title's rank. If the new text is already in another
  // slot, Commit keeps whichever of the two has the lower number.
  slots[static_cast<size_t>(slot)] = EntryText(newCategory, newTitle);
  Commit(slots);
}

void TFavoritesManager::RenameCategory(const TString& oldName, const TString& newName) {
  TSlotArray slots = SlotArray(GetMaxFavorites());
  bool changed = false;
  for (TString& slot : slots) {
    if (slot.Length() == 0) continue;
    TString category;
    TString title;
    SplitFavorite(slot, &category, &title);
    // The whole category name has to match here, unlike the containment test in RemoveFavorites.
    if (CompareNoCase(category.Text(), oldName.Text()) != 0) continue;
    // An entry without a backslash has no category to rename.
    if (!std::strchr(slot.Text(), '\\')) continue;
    slot = EntryText(newName, title);
    changed = true;
  }
  // Without a match the file is not rewritten.
  if (changed) Commit(slots);
}

void TFavoritesManager::LoadFavorites(TMachineDatabase* database) {
  const int32_t limit = GetMaxFavorites();
  // Filled from position 0, without the free first place SlotArray leaves; Commit goes by order
  // only, so both layouts work.
  TSlotArray slots(static_cast<size_t>(limit));
  int32_t kept = 0;
  TFileBytes bytes;
  if (bytes.Read(FilePath())) {
    const char* text = bytes.Data();
    const char* end = text + bytes.Length();
    const char* start = text;
    while (kept < limit) {
      // The search is bounded by the bytes left, not by a terminator. After a comma at the very
      // end, `start` equals `end`, the piece is empty and the loop ends.
      const char* comma = static_cast<const char*>(std::memchr(start, ',', static_cast<size_t>(end - start)));
      const char* stop = comma ? comma : end;
      const TString entry = Trimmed(start, static_cast<size_t>(stop - start));
      TString category;
      TString title;
      SplitFavorite(entry, &category, &title);
      TDataValueMap keys;
      keys.SetValue(TString("categoryname"), TDataValue::Text(category));
      keys.SetValue(TString("moviename"), TDataValue::Text(title));
      // The lookup goes by the trimmed names. With a null `database` no entry is kept, and the
      // Commit below empties the list and the file.
      if (entry.Length() > 0 && database && database->FindTitle(keys, nullptr)) {
        // Kept as the entry text the rest of the machine builds for it.
        slots[static_cast<size_t>(kept++)] = EntryText(category, title);
      }
      if (!comma) break;
      start = comma + 1;
    }
  }
  Commit(slots);
}

}  // namespace vk
