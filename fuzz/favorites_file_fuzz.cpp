// "favorites.txt" as any program may have left it, loaded into a machine
// that holds a few titles: only entries naming a title the machine has are
// kept, each in one slot of its own within the limit, and the file the
// load rewrites loads again to the same favorites.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/files.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/favorites_manager.h"
#include "vaultkeep/database/machine_database.h"

namespace {

using kemfuzz::Require;

constexpr char kMachineFolder[] = "C:\\fuzz machine\\";

// A short write or a failed close stops the run too, since the later checks would otherwise judge
// a file that is not the intended one.
void WriteFile(const std::string& path, const void* bytes, size_t size, const char* mode) {
  FILE* file = platform::OpenFile(path.c_str(), mode);
  Require(file != nullptr, "a fixture file opens");
  Require(std::fwrite(bytes, 1, size, file) == size && std::fclose(file) == 0, "a fixture file is written");
}

// A machine with the titles Games\Chess, Games\Go and Stories\Tale.
vk::TMachineDatabase* Machine() {
  // Built on the first input and kept for the whole process, so later inputs change only the
  // favorites file, not the titles.
  static vk::TMachineDatabase* database = [] {
    kemfuzz::UseFreshRoot();
    const std::string content = std::string(kMachineFolder) + "content\\";
    Require(platform::CreateFolder(kMachineFolder) && platform::CreateFolder(content.c_str()), "the machine folder");
    for (const char* title : {"Games\\Chess", "Games\\Go", "Stories\\Tale"}) {
      const std::string path(title);
      const std::string category = content + path.substr(0, path.find('\\'));
      // The result is not checked: Games comes up twice, and the second time its folder is already
      // there.
      platform::CreateFolder(category.c_str());
      Require(platform::CreateFolder((content + path).c_str()), "a title folder");
      static const char kMetadata[] = "<urls><url>title.htm</url></urls>\n";
      // The size less 1 leaves the terminating NUL out of the file.
      WriteFile(content + path + "\\metadata.txt", kMetadata, sizeof kMetadata - 1, "w");
    }
    auto* machine = new vk::TMachineDatabase(TString(kMachineFolder));
    // The scan comes after the loop, when the title folders and their metadata are all on disk.
    machine->Rescan();
    return machine;
  }();
  return database;
}

// Copies the index into an ordered map, so two loads can be compared with == whatever order the
// index visits its entries in.
std::map<std::string, uintptr_t> Slots(const vk::TFavoritesManager& favorites) {
  std::map<std::string, uintptr_t> slots;
  favorites.Index().ForEachEntry([&](const TString& entry, uintptr_t slot) { slots[entry.Text()] = slot; });
  return slots;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vk::TMachineDatabase* machine = Machine();
  vk::TFavoritesManager* favorites = machine->GetFavorites();
  // Binary mode puts the input's bytes in the file as they are, with no line-end translation.
  WriteFile(std::string(kMachineFolder) + vk::TFavoritesManager::kFileName, data, size, "wb");

  favorites->LoadFavorites(machine);
  const std::map<std::string, uintptr_t> loaded = Slots(*favorites);
  const int32_t limit = favorites->GetMaxFavorites();
  Require(static_cast<int32_t>(loaded.size()) <= limit, "no more favorites than the limit");
  std::map<uintptr_t, std::string> bySlot;
  for (const auto& [entry, slot] : loaded) {
    Require(slot >= 1 && slot <= static_cast<uintptr_t>(limit), "a favorite's slot is within the limit");
    // emplace refuses a key already present, so a second entry with the same slot fails here.
    Require(bySlot.emplace(slot, entry).second, "one favorite a slot");
    TString category;
    TString title;
    // The entry is split back into category and title, the two keys the machine looks titles up
    // by.
    vk::SplitFavorite(TString(entry.c_str()), &category, &title);
    TDataValueMap keys;
    keys.SetValue(TString("categoryname"), TDataValue::Text(category));
    keys.SetValue(TString("moviename"), TDataValue::Text(title));
    Require(machine->FindTitle(keys, nullptr) != nullptr, "a favorite names a title the machine has");
  }
  // Slots are distinct and at least 1 by now, so the highest equals the count only when none is
  // skipped: 1, 2, 3 gives 3 and 3, while 1, 3 gives 3 and 2.
  Require(bySlot.empty() || bySlot.rbegin()->first == bySlot.size(), "the slots are 1, 2, 3, ... without a gap");

  // The input is not written again, so this load reads what the first one left on disk.
  favorites->LoadFavorites(machine);
  Require(Slots(*favorites) == loaded, "the rewritten file loads to the same favorites");
  return 0;
}
