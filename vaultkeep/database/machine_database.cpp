/*
 * Routes each query or change to one of three stores: the preferences, the temporary titles or the
 * table of categories on disk. The table name picks out the preferences; the movies table together
 * with the temporary category picks out the temporary titles; the rest goes to the categories.
 * Requests to the category table carry a supplement that gives it access to the favorites. Rescan
 * fills the stores from disk, and the favorites in turn call FindTitle here to check their
 * entries. OpenMachineDatabase ties this together by making the content folders, creating the
 * database if needed and scanning.
 */
#include "vaultkeep/database/machine_database.h"

#include <new>

#include "platform/files.h"
#include "queue/message_queue.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/preferences_file.h"
#include "vaultkeep/database/reminder.h"
#include "vaultkeep/database/title_data.h"

namespace vk {

const char* const kDefaultCategories[7] = {"Arcade", "Games", "Greetings", "Music", "Puzzles", "Shows", "Sports"};

namespace {

constexpr char kContentFolderName[] = "content";
constexpr char kVoidPreference[] = "_void";

// Whether a request's category (its map's "categoryname" as a text) is the
// temporary titles' one, byte for byte. A missing or numeric category is
// none.
bool IsTemporaryCategory(const TDataValueMap& map) {
  uintptr_t word = 0;
  if (!map.Lookup("categoryname", &word) || !word) return false;
  // The map's words are pointers to its values, hence the null test before this cast.
  const auto& value = *reinterpret_cast<const TDataValue*>(word);
  return !value.IsNumber() && value.TextValue() == kTempMoviesCategory;
}

// The category alone does not decide: a request on another table that names the temporary category
// still goes to the category table.
bool IsTemporaryRequest(const TString& table, const TDataValueMap& map) {
  return IsMoviesTable(table) && IsTemporaryCategory(map);
}

// The map's field as a name: a text, a nonzero number in decimal; "" when
// it is missing or the number 0.
TString NameField(const TDataValueMap& map, const char* field) {
  uintptr_t word = 0;
  if (!map.Lookup(field, &word) || !word) return TString();
  const auto& value = *reinterpret_cast<const TDataValue*>(word);
  if (value.IsNumber() && value.NumberValue() == 0) return TString();
  return NameOf(value);
}

// Unlike NameField, this takes a number as no name at all.
TString TextField(const TDataValueMap& map, const char* field) {
  const TDataValue value = map.GetValue(field);
  return value.IsNumber() ? TString() : value.TextValue();
}

}  // namespace

// The favorites are built with the preferences pointer. Members are initialized in the order the
// class declares them, so `preferences_` has to be declared before `favorites_`.
TMachineDatabase::TMachineDatabase(const TString& machineFolder, TDatabaseEnvironment& environment)
    : environment_(environment),
      categories_(new TCategoryTable(machineFolder + TString(kContentFolderName) + TString("\\"), environment)),
      preferences_(new TPreferenceData(machineFolder)),
      machineFolder_(machineFolder),
      favorites_(new TFavoritesManager(machineFolder, preferences_)) {}

// The favorites still hold the preferences pointer when the preferences are deleted, which works
// only as long as their destructor does not use it.
TMachineDatabase::~TMachineDatabase() {
  delete categories_;
  delete preferences_;
  delete favorites_;
}

// The favorites come last because loading them reads the limit from the preferences and looks up
// each title in the categories. Loaded earlier, they would lose every entry not yet found, and the
// file would be rewritten without them. When only categories are wanted, skipping the load also
// leaves that file untouched.
void TMachineDatabase::Rescan() {
  categories_->Rescan();
  preferences_->Read();
  if (!environment_.CategoriesOnly()) favorites_->LoadFavorites(this);
}

bool TMachineDatabase::LoadCategory(const TString& name) { return categories_->LoadRow(name); }

bool TMachineDatabase::GetInfo(const TString& table, const TPtrGroup<TString>& fields, const TDataValueMap& where,
                               const TString& orderBy, TResults* results) {
  // The preferences answer with a single row under key 1; `where` and `orderBy` play no part.
  if (IsPreferencesTable(table)) {
    auto* row = new (std::nothrow) TDataValueMap;
    if (!row) return false;
    for (int32_t i = 0; i < fields.Count(); ++i) {
      const TString* field = fields.At(i);
      if (!field) continue;
      uintptr_t word = 0;
      // The name is tried as given and then in lower case, the form in which SetInfo stores it. A
      // preference that is not held still gets a field in the row, with the void text as its
      // value.
      const bool held =
          preferences_->Lookup(*field, &word) || preferences_->Lookup(LowerCase(field->Text()), &word);
      const TDataValue value = held && word ? *reinterpret_cast<const TDataValue*>(word)
                                            : TDataValue::Text(TString(kVoidPreference));
      SetResultField(row, *field, value);
    }
    results->Add(TDataValue::Number(1), row);
    return true;
  }
  TSupplement supplement(favorites_);
  // Room for every title at once (a query of the categories needs less).
  TResults::TBatch batch(results, IsMoviesTable(table) ? CountTitles() : categories_->Count());
  if (IsTemporaryRequest(table, where)) return temporary_.Select(fields, where, orderBy, results, &supplement);
  return categories_->Select(table, fields, where, orderBy, results, &supplement);
}

bool TMachineDatabase::SetInfo(const TString& table, const TDataValueMap& what, const TDataValueMap& where) {
  if (IsPreferencesTable(table)) {
    // Only noted inside the loop, so the reminder is started at most once, and after the file has
    // been written.
    bool remind = false;
    what.ForEachEntry([&](const TString& name, uintptr_t word) {
      // A name that cannot stand as a tag name would not read back from
      // "preferences.txt": it is not stored.
      if (!IsTagName(name)) return;
      const TDataValue value = word ? *reinterpret_cast<const TDataValue*>(word) : TDataValue();
      preferences_->SetValue(LowerCase(name.Text()), value);
      if (IsField(name, "alwaysshowicon") || IsField(name, "notifyaboutnewcontent")) remind = true;
    });
    // Written before the reminder is started or told to read again, so that it finds the new
    // values.
    preferences_->Write();
    if (remind) StartReminder();
    // The reminder program reads the preferences again.
    mq::TMessageQueue::PostText(mq::kReminderQueueName, mq::kReminderReadPreferences, "");
    environment_.PreferencesChanged(*preferences_);
    return true;
  }
  TSupplement supplement(favorites_);
  if (IsTemporaryRequest(table, where)) return temporary_.Update(what, where, &supplement);
  return categories_->Update(table, what, where, &supplement);
}

bool TMachineDatabase::InsertInfo(const TString& table, const TDataValueMap& info) {
  if (IsTemporaryRequest(table, info)) {
    const TString name = NameField(info, "moviename");
    // An insert never replaces a temporary title: a name already held is refused, as is an empty
    // one.
    if (name.Length() == 0 || temporary_.Row(name)) return false;
    auto* row = new (std::nothrow) TTempTitleData;
    if (!row) return false;
    info.ForEachEntry([&](const TString& field, uintptr_t word) {
      row->SetValue(nullptr, field, word ? *reinterpret_cast<const TDataValue*>(word) : TDataValue());
    });
    return temporary_.StoreRow(name, row);
  }
  TSupplement supplement(favorites_);
  return categories_->Insert(table, info, &supplement);
}

bool TMachineDatabase::DeleteInfo(const TString& table, const TDataValueMap& where) {
  if (IsTemporaryRequest(table, where)) {
    const TString name = TextField(where, "moviename");
    if (!temporary_.Row(name)) return false;
    temporary_.Remove(name);
    return true;
  }
  TSupplement supplement(favorites_);
  return categories_->Delete(table, where, &supplement);
}

void TMachineDatabase::AddTemporaryTitle(const TString& name, TTempTitleData* row) { temporary_.StoreRow(name, row); }

TTitleCore* TMachineDatabase::FindTitle(const TDataValueMap& keys, TDiskTitle** diskTitle) {
  // Cleared first, so it stays null for a temporary title and for one that is not found; only a
  // title on disk sets it.
  if (diskTitle) *diskTitle = nullptr;
  const TString title = TextField(keys, "moviename");
  if (IsTemporaryCategory(keys)) {
    TTempTitleData* row = temporary_.Title(title);
    return row ? row->GetTitleCore() : nullptr;
  }
  TCategoryData* category = categories_->Category(TextField(keys, "categoryname"));
  if (!category || !category->Titles()) return nullptr;
  // The cast relies on the rows of a category's title table being TDiskTitleData.
  auto* row = static_cast<TDiskTitleData*>(category->Titles()->Row(title));
  if (!row) return nullptr;
  if (diskTitle) *diskTitle = &row->Title();
  return row->GetTitleCore();
}

// A category without a title table adds nothing to the count.
int32_t TMachineDatabase::CountTitles() const {
  int32_t count = 0;
  categories_->ForEachEntry([&](const TString&, uintptr_t word) {
    const auto* category = reinterpret_cast<const TCategoryData*>(word);
    if (category && category->Titles()) count += category->Titles()->Count();
  });
  return count;
}

bool TMachineDatabase::HasCategory(const TString& name) const { return categories_->Row(name) != nullptr; }

bool MakeContentFolders(const TString& machineFolder) {
  const TString content = machineFolder + TString(kContentFolderName);
  if (!MakeFolders(content)) return false;
  bool anyFolder = false;
  for (int32_t index = 0;; ++index) {
    const uint32_t kind = DirEntry(content, index, nullptr);
    if (kind == 0) break;
    // One folder of any name is enough to keep the defaults from being made; plain files do not
    // count.
    if (kind & kDirEntryFolder) {
      anyFolder = true;
      break;
    }
  }
  // The break above leaves the shared search open on the content folder, and Windows would keep
  // that folder in use.
  EndDirWalk();
  if (anyFolder) return true;
  for (const char* name : kDefaultCategories) {
    // The result is not looked at, so a true return says only that the content folder itself is
    // there.
    platform::CreateFolder((content + TString("\\") + TString(name)).Text());
  }
  return true;
}

TMachineDatabase* OpenMachineDatabase(TMachineDatabase* existing, const TString& machineFolder,
                                      TDatabaseEnvironment& environment) {
  // Comes before the scan so that a first start already finds the default categories. An
  // `existing` database is scanned again and returned, with `environment` unused; null comes back
  // only when a new one cannot be allocated.
  MakeContentFolders(machineFolder);
  TMachineDatabase* database =
      existing ? existing : new (std::nothrow) TMachineDatabase(machineFolder, environment);
  if (database) database->Rescan();
  return database;
}

}  // namespace vk
