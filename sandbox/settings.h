// The media modules' settings: the sandbox's built-in keys, which an
// installation may change. Each is a subkey of HKEY_CURRENT_USER
// "Software\VuZeduvi Modlet\Settings" whose default value holds the value
// in hexadecimal digits; a setting that is not there, or does not read as
// its number of digits, has its built-in value. Both media modules read the
// same key, so they always agree.
#ifndef SANDBOX_SETTINGS_H
#define SANDBOX_SETTINGS_H

#include "sandbox/obscured_path.h"

namespace sandbox {

// The key below HKEY_CURRENT_USER that holds the settings.
extern const char kSandboxSettingsKey[];

// The settings, each read afresh: "pathcheckkey" and "preferencekey" are
// 16 hexadecimal digits (the 8 key bytes in order), "derivedfolderframe"
// and "preferenceframe" 1 to 8 digits of a 32-bit number.
SandboxSettings ReadSandboxSettings();

}  // namespace sandbox

#endif  // SANDBOX_SETTINGS_H
