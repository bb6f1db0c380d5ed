#include "vaultkeep/database/play_menu.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vaultkeep/core/core_alloc.h"
#include "vaultkeep/core/data_value.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/database/data_set.h"
#include "vaultkeep/database/favorites_manager.h"
#include "vaultkeep/database/results.h"
#include "vaultkeep/database/title_data.h"

namespace vk {
namespace {

// The menu text as it is built: one block that starts at 32,768 bytes and
// grows by 32,768 whenever the next piece would not fit. Once memory runs
// out it takes nothing more and has no text.
class TMenuText {
 public:
  static constexpr size_t kStep = 32768;

  TMenuText() : block_(static_cast<char*>(CoreAllocate(kStep))), size_(block_ ? kStep : 0), length_(0) {}
  TMenuText(const TMenuText&) = delete;
  TMenuText& operator=(const TMenuText&) = delete;
  ~TMenuText() { std::free(block_); }

  void Add(const char* bytes, size_t count) {
    if (!block_) return;
    if (count > size_ - length_) {
      size_t bigger = size_;
      while (count > bigger - length_) bigger += kStep;
      char* grown = static_cast<char*>(CoreAllocate(bigger));
      if (!grown) {
        std::free(block_);
        block_ = nullptr;
        return;
      }
      std::memcpy(grown, block_, length_);
      std::free(block_);
      block_ = grown;
      size_ = bigger;
    }
    std::memcpy(block_ + length_, bytes, count);
    length_ += count;
  }
  void Add(const char* text) { Add(text, std::strlen(text)); }
  void Add(const TString& text) { Add(text.Text(), static_cast<size_t>(text.Length())); }
  void EndLine() { Add("\r", 1); }

  // The text; false when memory ran out on the way.
  bool GetText(TString* out) const {
    if (!block_ || length_ > static_cast<size_t>(INT32_MAX)) return false;
    TString text;
    text.Assign(block_, static_cast<int32_t>(length_));
    if (!text.IsValid()) return false;
    *out = text;
    return true;
  }

 private:
  char* block_;
  size_t size_;
  size_t length_;
};

// What a title item shows of a title besides its names.
struct TItemValues {
  int32_t piconMember;
  TString piconPath;
};

void DeleteItemValues(uintptr_t word) { delete reinterpret_cast<TItemValues*>(word); }

// One category's titles: title name to its TItemValues (owned), in
// title-name order without regard to case.
class TCategoryTitles : public TMap {
 public:
  TCategoryTitles() : TMap(&DeleteItemValues) {}
};

void DeleteCategoryTitles(uintptr_t word) { delete reinterpret_cast<TCategoryTitles*>(word); }

// Every category's titles: category name to its TCategoryTitles (owned).
class TCatalogue : public TMap {
 public:
  TCatalogue() : TMap(&DeleteCategoryTitles) {}

  // The values of the title, or null when the category or the title is
  // not there (both named exactly).
  const TItemValues* FindItem(const TString& category, const TString& title) const {
    const auto* titles = reinterpret_cast<const TCategoryTitles*>(TMap::Find(category));
    return titles ? reinterpret_cast<const TItemValues*>(titles->Find(title)) : nullptr;
  }
};

bool AddName(TPtrGroup<TString>* names, const char* name) {
  auto* text = new (std::nothrow) TString(name);
  return text && names->Append(text);
}

// The database's categories, in the order of their names.
bool QueryCategories(TMachineDatabase& database, TPtrGroup<TString>* categories) {
  TPtrGroup<TString> fields;
  if (!AddName(&fields, "categoryname")) return false;
  TResults rows;
  database.GetInfo("categories", fields, TDataValueMap(), "categoryname", &rows);
  bool complete = true;
  rows.ForEachEntry([&](const TString&, uintptr_t word) {
    const auto* row = reinterpret_cast<const TDataValueMap*>(word);
    if (!row) return;
    auto* name = new (std::nothrow) TString(NameOf(row->GetValue("categoryname")));
    if (!name || !categories->Append(name)) complete = false;
  });
  return complete;
}

// The category's titles with what their items show. The temporary titles'
// category name routes a query to the temporary titles, never to a
// category of that name, whose titles the queries cannot reach: such a
// category shows none.
bool QueryTitles(TMachineDatabase& database, const TString& category, TCategoryTitles* titles) {
  if (category == kTempMoviesCategory) return true;
  TPtrGroup<TString> fields;
  if (!AddName(&fields, "moviename") || !AddName(&fields, "piconmember") || !AddName(&fields, "piconpathname")) {
    return false;
  }
  TDataValueMap where;
  if (!where.SetValue("categoryname", TDataValue::Text(category))) return false;
  TResults rows;
  database.GetInfo("movies", fields, where, "moviename", &rows);
  bool complete = true;
  rows.ForEachEntry([&](const TString&, uintptr_t word) {
    const auto* row = reinterpret_cast<const TDataValueMap*>(word);
    if (!row) return;
    auto* values = new (std::nothrow) TItemValues{row->GetValue("piconmember").NumberValue(),
                                                  NameOf(row->GetValue("piconpathname"))};
    if (!values) {
      complete = false;
      return;
    }
    const TString title = NameOf(row->GetValue("moviename"));
    if (!titles->Set(title, reinterpret_cast<uintptr_t>(values))) {
      delete values;
      complete = false;
    }
  });
  return complete;
}

void WriteTextProperty(TMenuText* menu, const char* name, const TString& text) {
  menu->Add("#");
  menu->Add(name);
  menu->Add(": \"");
  menu->Add(text);
  menu->Add("\"");
}

// A title's item: its name in quotes, five blanks when indented, and the
// list that plays it.
void WriteTitleItem(TMenuText* menu, const TCatalogue& catalogue, const TString& category, const TString& title,
                    bool indented) {
  const TItemValues* values = catalogue.FindItem(category, title);
  if (!values) return;
  menu->Add("\"");
  menu->Add(title);
  menu->Add("\"");
  if (indented) menu->Add("     ");
  menu->Add("[#mPlayMovie, #MediaPlaybackObj, [");
  WriteTextProperty(menu, "categoryname", category);
  menu->Add(", ");
  WriteTextProperty(menu, "moviename", title);
  menu->Add(", #piconmember: ");
  menu->Add(TString(values->piconMember));
  menu->Add(", ");
  WriteTextProperty(menu, "piconpathname", values->piconPath);
  menu->Add("]]");
  menu->EndLine();
}

// A main menu entry that opens the submenu of its label.
void WriteSubmenuEntry(TMenuText* menu, const TString& name) {
  menu->Add("\"");
  menu->Add(name);
  menu->Add("\":\\");
  menu->Add(name);
  menu->EndLine();
}

void WriteCommand(TMenuText* menu, const TString& label, const char* command) {
  menu->Add("\"");
  menu->Add(label);
  menu->Add("\"[#mMouseUp, #Interface,#");
  menu->Add(command);
  menu->Add("]");
  menu->EndLine();
}

void WriteSubmenuHeading(TMenuText* menu, const TString& name) {
  menu->Add("Menu: :\\");
  menu->Add(name);
  menu->EndLine();
}

constexpr const char kShowAll[] = "Show All";
constexpr const char kRecent[] = "Recent";

struct Command {
  const char* label;
  const char* command;
};
constexpr Command kDialogCommands[] = {
    {"Settings ...", "Settings"},
    {"About ...", "About"},
    {"Search ...", "Search"},
    {"Help ...", "Help"},
};

}  // namespace

bool BuildPlayMenu(TMachineDatabase& database, const TString& siteName, TString* menu) {
  TPtrGroup<TString> categories;
  if (!QueryCategories(database, &categories)) return false;
  TCatalogue catalogue;
  for (int32_t i = 0; i < categories.Count(); ++i) {
    auto* titles = new (std::nothrow) TCategoryTitles;
    if (!titles) return false;
    if (!catalogue.Set(*categories[i], reinterpret_cast<uintptr_t>(titles))) {
      delete titles;
      return false;
    }
    if (!QueryTitles(database, *categories[i], titles)) return false;
  }

  TMenuText text;
  text.Add("Menu: #PlayMenu");
  text.EndLine();
  for (int32_t i = 0; i < categories.Count(); ++i) WriteSubmenuEntry(&text, *categories[i]);
  WriteSubmenuEntry(&text, kShowAll);
  text.Add("(");
  text.EndLine();
  WriteSubmenuEntry(&text, kRecent);
  for (const Command& command : kDialogCommands) WriteCommand(&text, command.label, command.command);
  text.Add("(");
  text.EndLine();
  WriteCommand(&text, "View Guide", "Guide");
  WriteCommand(&text, siteName + ' ', "Home");

  // Each category's titles; every title is noted for "Show All" under its
  // category, where a later category takes the place of an earlier one.
  TMap allTitles;  // title name to the TString of its category in `categories`
  bool complete = true;
  for (int32_t i = 0; i < categories.Count(); ++i) {
    const TString& category = *categories[i];
    WriteSubmenuHeading(&text, category);
    const auto* titles = reinterpret_cast<const TCategoryTitles*>(catalogue.Find(category));
    if (!titles) continue;
    titles->ForEachEntry([&](const TString& title, uintptr_t) {
      WriteTitleItem(&text, catalogue, category, title, false);
      if (!allTitles.Set(title, reinterpret_cast<uintptr_t>(&category))) complete = false;
    });
  }
  if (!complete) return false;

  WriteSubmenuHeading(&text, kShowAll);
  allTitles.ForEachEntry([&](const TString& title, uintptr_t category) {
    WriteTitleItem(&text, catalogue, *reinterpret_cast<const TString*>(category), title, false);
  });

  WriteSubmenuHeading(&text, kRecent);
  if (TFavoritesManager* favorites = database.GetFavorites()) {
    const int32_t limit = favorites->GetMaxFavorites();
    for (int32_t n = 0; n < limit; ++n) {
      TString category;
      TString title;
      if (!favorites->GetFavorite(n, &category, &title)) break;
      WriteTitleItem(&text, catalogue, category, title, true);
    }
  }
  return text.GetText(menu);
}

}  // namespace vk
