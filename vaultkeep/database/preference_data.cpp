/*
 * Both calls hand the stored folder and this map itself to the preferences file functions.
 */
#include "vaultkeep/database/preference_data.h"

#include "vaultkeep/database/preferences_file.h"

namespace vk {

bool TPreferenceData::Read() { return ReadPreferences(machineFolder_, this); }

bool TPreferenceData::Write() const { return WritePreferences(machineFolder_, *this); }

}  // namespace vk
