#include "vaultkeep/database/preferences_file.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "vaultkeep/database/tag_file.h"

namespace vk {

bool IsStorablePreferenceName(const TString& name) {
  if (!name.IsValid() || name.Length() == 0) return false;
  return std::strpbrk(name.Text(), " \t\r\n<>/&") == nullptr;
}

TDataValue PreferenceValue(const TString& name, const TString& text) {
  if (name == "lastcategoryname" || name == "lastmoviename") return TDataValue::Text(text);
  int32_t number = text.NumberValue();
  if (TString(number) == text) return TDataValue::Number(number);
  return TDataValue::Text(text);
}

void TPreferencesReader::OnElementText(const TString& text) {
  TString name = LowerCase(ElementName().Text());
  preferences_->SetValue(name, PreferenceValue(name, text));
}

bool ReadPreferences(const TString& machineFolder, TDataValueMap* preferences) {
  TFileBytes bytes;
  if (!bytes.Read(machineFolder + TString(kPreferencesFileName)) || bytes.Length() == 0) return false;
  preferences->Clear();
  TPreferencesReader reader(preferences);
  return reader.ParseBytes(bytes.Data(), bytes.Length());
}

bool WritePreferences(const TString& machineFolder, const TDataValueMap& preferences) {
  TString path = machineFolder + TString(kPreferencesFileName);
  TString pending = path + TString(".new");
  FILE* file = platform::OpenFile(pending.Text(), "w");
  if (!file) return false;
  bool ok = true;
  preferences.ForEachEntry([&](const TString& name, uintptr_t word) {
    if (!ok || !IsStorablePreferenceName(name)) return;
    TDataValue value = word ? *reinterpret_cast<const TDataValue*>(word) : TDataValue();
    TString text = value.IsNumber() ? TString(value.NumberValue()) : EscapeTagText(value.TextValue());
    ok = std::fprintf(file, "<%s>%s</%s>\n", name.Text(), text.Text(), name.Text()) >= 0;
  });
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok) ok = platform::ReplaceFile(pending.Text(), path.Text());
  if (!ok) platform::DeleteFile(pending.Text());
  return ok;
}

}  // namespace vk
