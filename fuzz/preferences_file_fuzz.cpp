// "preferences.txt" as any program may have left it, read back after the
// machine rewrote it: the preferences read from the bytes, written and
// read again, come back the same, but for those whose name cannot stand as
// a tag name (the writer skips them). That holds for files without a zero
// byte, as the machine writes them and a person edits them; a zero byte
// inside a text cuts what the writer writes of it, so for those only the
// reading and writing themselves are checked.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/files.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/preferences_file.h"

namespace {

using kemfuzz::Require;

constexpr char kMachineFolder[] = "C:\\fuzz machine\\";

bool SameValue(const TDataValue& a, const TDataValue& b) {
  if (a.IsNumber() || b.IsNumber()) return a.IsNumber() == b.IsNumber() && a.NumberValue() == b.NumberValue();
  return a.TextValue() == b.TextValue();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kemfuzz::UseFreshRoot();
  static const bool made = platform::CreateFolder(kMachineFolder);
  Require(made, "the machine folder is made");
  const TString folder(kMachineFolder);

  const TString path = folder + TString(vk::kPreferencesFileName);
  FILE* file = platform::OpenFile(path.Text(), "wb");
  Require(file != nullptr, "the preferences file opens");
  Require(std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0, "the preferences file is written");

  TDataValueMap first;
  vk::ReadPreferences(folder, &first);
  Require(vk::WritePreferences(folder, first), "the preferences are rewritten");
  TDataValueMap second;
  vk::ReadPreferences(folder, &second);

  if (std::memchr(data, 0, size) != nullptr) return 0;
  int32_t storable = 0;
  first.ForEachEntry([&](const TString& name, uintptr_t) {
    if (!vk::IsTagName(name)) return;
    ++storable;
    Require(second.Lookup(name, nullptr), "a storable preference reads back");
    Require(SameValue(first.GetValue(name), second.GetValue(name)), "a preference reads back with its value");
  });
  Require(second.Count() == storable, "nothing but the storable preferences reads back");
  return 0;
}
