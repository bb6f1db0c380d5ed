/*
 * Keeps the category rows and routes database calls to the right level. Calls on the categories
 * themselves go to the base table, while calls on "movies" run through VisitCategories, which
 * pushes a supplement level for a category and calls its title table. Giving a movie another
 * category is a folder move, done by MoveTitles and followed by a reload of both categories.
 * Favorites are reached through the supplement and renamed once the row or folder has changed.
 */
#include "vaultkeep/database/category_table.h"

#include <new>

#include "platform/files.h"
#include "vaultkeep/database/favorites_manager.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/folder_names.h"
#include "vaultkeep/database/title_data.h"

namespace vk {
namespace {

constexpr char kCategoryField[] = "categoryname";
constexpr char kTitleField[] = "moviename";

// A number reads as empty text here, whereas NameOf would give its decimal form.
TString TextOf(const TDataValueMap& map, const char* field) {
  const TDataValue value = map.GetValue(field);
  return value.IsNumber() ? TString() : value.TextValue();
}

}  // namespace

bool IsMoviesTable(const TString& table) { return CompareNoCase(table.Text(), "movies") == 0; }
bool IsCategoriesTable(const TString& table) { return CompareNoCase(table.Text(), "categories") == 0; }
bool IsPreferencesTable(const TString& table) { return CompareNoCase(table.Text(), "preferences") == 0; }

TCategoryTable::TCategoryTable(const TString& contentFolder, TDatabaseEnvironment& environment)
    : TTable(contentFolder, "categories", kCategoryField, false, environment), filter_(0) {}

// The mode is asked for each row made, so a row made earlier keeps what it was given when the mode
// changes. A failed allocation gives null.
TDataSet* TCategoryTable::CreateRow(const TString& folder) {
  return new (std::nothrow) TCategoryData(folder, !Environment().CategoriesOnly(), Environment());
}

bool TCategoryTable::SetField(TString& rowKey, const TString& field, TDataValue& value, TSupplement* supplement) {
  if (!IsField(field, kCategoryField)) return TTable::SetField(rowKey, field, value, supplement);
  // The base call may change both rowKey and value, so the old name is copied first and the new
  // one is read from value afterwards, when it holds the name actually used. A failed rename
  // returns before favorites are touched.
  const TString oldName = rowKey;
  if (!TTable::SetField(rowKey, field, value, supplement)) return false;
  const TString newName = value.TextValue();
  TFavoritesManager* favorites = supplement ? supplement->GetFavorites() : nullptr;
  if (favorites && newName != oldName) favorites->RenameCategory(oldName, newName);
  return true;
}

// Collects the keys, then calls visit for each matching category that has a title table. With no
// category visited, kAll answers true and kAny false, so a Select of "movies" for an unknown or
// numeric category succeeds and adds no results, while a Delete fails.
template <typename Visit>
bool TCategoryTable::VisitCategories(const TDataValueMap& where, TSupplement* supplement, Combine combine,
                                     Visit visit) {
  uintptr_t word = 0;
  filter_ = where.Lookup(kCategoryField, &word) ? 1 : 0;
  // A numeric category names no category at all.
  const TDataValue wanted = word ? *reinterpret_cast<const TDataValue*>(word) : TDataValue();
  const bool none = filter_ && wanted.IsNumber();
  filterName_ = filter_ && !none ? wanted.TextValue() : TString();
  // The keys first: what the visits do must not disturb the walk.
  TPtrGroup<TString> keys;
  if (!none) CollectKeys(&keys);
  // The filter moves into locals and the members are cleared before the first visit, so the loop
  // does not depend on members that a nested call would overwrite.
  const bool filtered = filter_ != 0;
  const TString name = filterName_;
  filter_ = 0;
  filterName_ = TString();

  bool answer = combine == Combine::kAll;
  for (int32_t i = 0; i < keys.Count(); ++i) {
    const TString& key = *keys.At(i);
    if (filtered && CompareNoCase(key.Text(), name.Text()) != 0) continue;
    TCategoryData* category = Category(key);
    if (!category || !category->Titles()) continue;
    TSupplementContext level(supplement, this, key);
    const bool result = visit(category->Titles());
    // The visit has already run when the answers are combined, so a false one does not stop later
    // categories: true, false, true gives false for kAll and true for kAny.
    answer = combine == Combine::kAll ? (answer && result) : (answer || result);
  }
  return answer;
}

bool TCategoryTable::Select(const TString& table, const TPtrGroup<TString>& fields, const TDataValueMap& where,
                            const TString& orderBy, TResults* results, TSupplement* supplement) {
  if (TTable::Select(table, fields, where, orderBy, results, supplement)) return true;
  if (!IsMoviesTable(table)) return false;
  return VisitCategories(where, supplement, Combine::kAll, [&](TTitleTable* titles) {
    return titles->Select(table, fields, where, orderBy, results, supplement);
  });
}

bool TCategoryTable::Update(const TString& table, const TDataValueMap& what, const TDataValueMap& where,
                            TSupplement* supplement) {
  if (TTable::Update(table, what, where, supplement)) return true;
  if (!IsMoviesTable(table)) return false;
  if (what.Lookup(kCategoryField, nullptr)) return MoveTitles(what, where, supplement);
  return VisitCategories(where, supplement, Combine::kAll, [&](TTitleTable* titles) {
    return titles->Update(table, what, where, supplement);
  });
}

bool TCategoryTable::Delete(const TString& table, const TDataValueMap& where, TSupplement* supplement) {
  if (IsThisTable(table)) return TTable::Delete(table, where, supplement);
  if (!IsMoviesTable(table)) return false;
  // One title is deleted where it is found: the answer says whether it was,
  // not whether every other category held it too.
  return VisitCategories(where, supplement, Combine::kAny,
                         [&](TTitleTable* titles) { return titles->Delete(table, where, supplement); });
}

bool TCategoryTable::GetDeleteConfirmation(TString* command, TString* caption, TString* format) {
  *command = "deletecategory";
  *caption = "Confirm Category Delete";
  *format = "Are you sure you want to delete the category named %s and all of the contained cartridges?";
  return true;
}

bool TCategoryTable::Insert(const TString& table, const TDataValueMap& info, TSupplement*) {
  if (!IsThisTable(table)) return false;
  uintptr_t word = 0;
  if (!info.Lookup(kCategoryField, &word) || !word) return false;
  // A number serves as a name too: 12 becomes "12". Sanitising comes before the search for a
  // unique name, so the name made unique is the one the folder gets.
  const TString name = UniqueName(Folder(), SanitizeName(NameOf(*reinterpret_cast<const TDataValue*>(word))));
  if (!platform::CreateFolder((Folder() + name).Text())) return false;
  LoadRow(name);
  return true;
}

bool TCategoryTable::MoveTitles(const TDataValueMap& what, const TDataValueMap& where, TSupplement* supplement) {
  TPtrGroup<TString> fields;
  fields.Append(new (std::nothrow) TString(kCategoryField));
  fields.Append(new (std::nothrow) TString(kTitleField));
  TResults found;
  // The selection is complete before a folder moves, so the walk below runs over found and not
  // over tables that the reloads rescan.
  if (!Select(TString("movies"), fields, where, TString(kCategoryField), &found, supplement)) return false;

  const TDataValue wanted = what.GetValue(kCategoryField);
  if (wanted.IsNumber()) return false;
  const TString target = wanted.TextValue();
  TCategoryData* targetRow = Category(target);
  if (!targetRow || !targetRow->Titles()) return false;

  // The category is where the titles go, not a name to give their
  // categories: the fields applied to each title are the rest.
  TDataValueMap rest(what);
  rest.Remove(kCategoryField);

  bool moved = false;
  found.ForEachEntry([&](const TString&, uintptr_t word) {
    const auto* result = reinterpret_cast<const TDataValueMap*>(word);
    if (!result) return;
    const TString source = TextOf(*result, kCategoryField);
    const TString title = TextOf(*result, kTitleField);
    if (CompareNoCase(source.Text(), target.Text()) == 0) {
      // For a title already in the target, moved stays as it was, so a call that finds only such
      // titles returns false even though their other fields were updated.
      TSupplementContext level(supplement, this, source);
      targetRow->Titles()->Update(TString("movies"), rest, *result, supplement);
      return;
    }
    TCategoryData* sourceRow = Category(source);
    if (!sourceRow || !sourceRow->Titles()) return;
    auto* titleRow = static_cast<TTitleData*>(sourceRow->Titles()->Row(title));
    if (!titleRow) return;
    TTitleTable* targetTitles = targetRow->Titles();
    const TString newName = UniqueName(targetTitles->Folder(), title);
    TDataValueMap transient;
    // The in-memory values must be taken before the reloads, and titleRow is not used after this
    // point. They go back to whatever row the target's rescan made under newName.
    titleRow->SaveTransient(&transient);
    if (!MoveFolder(sourceRow->Titles()->Folder(), title, targetTitles->Folder(), newName)) return;
    if (TFavoritesManager* favorites = supplement ? supplement->GetFavorites() : nullptr) {
      favorites->RenameTitle(source, title, target, newName);
    }
    sourceRow->Reload();
    targetRow->Reload();
    if (TDataSet* newRow = targetTitles->Row(newName)) newRow->RestoreTransient(transient);
    // The caller's where map may name the old title or category, so the moved title is selected by
    // its new name alone. The level is pushed here because this Update does not pass through
    // VisitCategories.
    TDataValueMap newWhere;
    newWhere.SetValue(TString(kTitleField), TDataValue::Text(newName));
    {
      TSupplementContext level(supplement, this, target);
      targetTitles->Update(TString("movies"), rest, newWhere, supplement);
    }
    moved = true;
  });
  return moved;
}

}  // namespace vk
