// The machine's tag-file readers over any bytes, in memory: a title's
// "metadata.txt" or package file (TTitleMetadataReader) and
// "preferences.txt" (TPreferencesReader). Whatever the bytes, the readers
// store values under lower-case names only, and the numeric items are
// numbers.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/preferences_file.h"
#include "vaultkeep/database/title_metadata.h"

namespace {

using kemfuzz::Require;

void RequireLowerCaseNames(const TDataValueMap& values) {
  values.ForEachEntry([](const TString& name, uintptr_t) {
    Require(LowerCase(name.Text()) == name, "values are stored under lower-case names");
  });
}

void RequireNumber(const TDataValueMap& values, const char* name) {
  if (values.Lookup(name, nullptr)) Require(values.GetValue(name).IsNumber(), "a numeric item is a number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A url item may name a local path: the reader looks for it.
  kemfuzz::UseFreshRoot();
  const char* text = reinterpret_cast<const char*>(data);
  const int32_t length = static_cast<int32_t>(size);

  TDataValueMap misc;
  TDataValueMap parameters;
  TPtrGroup<TString> urls;
  vk::TTitleMetadataReader title(&misc, &parameters, &urls);
  title.ReadBytes(text, length);
  // A package read after it appends to the same containers.
  title.ReadBytes(text, length);
  RequireLowerCaseNames(misc);
  RequireLowerCaseNames(parameters);
  RequireNumber(parameters, "kpwidth");
  RequireNumber(parameters, "kpheight");
  RequireNumber(misc, "candelete");
  RequireNumber(misc, "allowzooming");
  for (int32_t i = 0; i < urls.Count(); ++i) Require(urls.At(i) != nullptr, "every url is stored");

  TDataValueMap preferences;
  vk::TPreferencesReader reader(&preferences);
  reader.ParseBytes(text, length);
  RequireLowerCaseNames(preferences);
  return 0;
}
