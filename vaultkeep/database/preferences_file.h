// The machine's "preferences.txt": one line per preference, in ascending
// name order, "<name>value</name>", with no enclosing element.
#ifndef VAULTKEEP_DATABASE_PREFERENCES_FILE_H
#define VAULTKEEP_DATABASE_PREFERENCES_FILE_H

#include <cstdint>

#include "vaultkeep/core/data_value.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/nugget_parser.h"
#include "vaultkeep/database/tag_file.h"

namespace vk {

// The file's name in the machine folder.
constexpr const char kPreferencesFileName[] = "preferences.txt";

// The value a preference text read from the file becomes: the number when
// the text is exactly the decimal form of its own 32-bit value ("42", "-7";
// not "042", "+4", "4x" or "-0"), else the text. "lastcategoryname" and
// "lastmoviename" are always texts. `name` is in lower case.
TDataValue PreferenceValue(const TString& name, const TString& text);

// Reads preference texts into a map: each text is stored under the name of
// the element last started or ended, in lower case (PreferenceValue).
class TPreferencesReader : public TNuggetParser {
 public:
  explicit TPreferencesReader(TDataValueMap* preferences) : preferences_(preferences) {}

 protected:
  void OnElementText(const TString& text) override;

 private:
  TDataValueMap* preferences_;
};

// Reads machine folder + "preferences.txt". A missing or empty file leaves
// the preferences as they were (false). Otherwise they are emptied and the
// file is parsed into them; a parse error keeps what was read before it.
// True when the file was parsed without an error.
bool ReadPreferences(const TString& machineFolder, TDataValueMap* preferences);

// Replaces machine folder + "preferences.txt" whole (a temporary file of
// this writer's own, flushed and renamed over it) with every preference
// whose name can stand as a tag name (IsTagName), in the map's order, as "<name>number</name>\n"
// (decimal) or "<name>text</name>\n" (the name as stored, the text
// escaped). True when the file was replaced; false when it could not be,
// and then the old file stays as it was and the failure is logged
// (RewriteFile).
bool WritePreferences(const TString& machineFolder, const TDataValueMap& preferences);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_PREFERENCES_FILE_H
