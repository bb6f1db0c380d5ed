/*
 * Turns the preferences text into typed map values and back: the parser reports each text, the
 * current element's name in lower case becomes its key, and writing emits one element per entry.
 */
#include "vaultkeep/database/preferences_file.h"

#include <string>

#include "vaultkeep/database/file_rewrite.h"
#include "vaultkeep/database/tag_file.h"

namespace vk {

TDataValue PreferenceValue(const TString& name, const TString& text) {
  if (name == "lastcategoryname" || name == "lastmoviename") return TDataValue::Text(text);
  // Converting back and comparing is the test: "042" gives 42, whose text "42" differs, so it
  // stays a text and keeps its zero.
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
  // Clearing waits until there are bytes to parse, so a failed read loses no values.
  preferences->Clear();
  TPreferencesReader reader(preferences);
  return reader.ParseBytes(bytes.Data(), bytes.Length());
}

bool WritePreferences(const TString& machineFolder, const TDataValueMap& preferences) {
  std::string text;
  preferences.ForEachEntry([&](const TString& name, uintptr_t word) {
    if (!IsTagName(name)) return;
    // A zero word has no value object behind it and is written as a default TDataValue.
    TDataValue value = word ? *reinterpret_cast<const TDataValue*>(word) : TDataValue();
    const TString shown = value.IsNumber() ? TString(value.NumberValue()) : EscapeTagText(value.TextValue());
    text.append("<").append(name.Text()).append(">").append(shown.Text());
    text.append("</").append(name.Text()).append(">\n");
  });
  return RewriteFile(machineFolder + TString(kPreferencesFileName), text);
}

}  // namespace vk
