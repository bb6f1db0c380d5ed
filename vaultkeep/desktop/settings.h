// Vaultkeep's settings: values that differ between installations, such as
// the site's name. Each is a subkey of HKEY_CURRENT_USER
// "Software\Vaultkeep\Settings" whose default value holds the text; a
// setting that is not there has its built-in value. They are read when the
// module starts.
#ifndef VAULTKEEP_DESKTOP_SETTINGS_H
#define VAULTKEEP_DESKTOP_SETTINGS_H

#include "vaultkeep/core/tstring.h"

namespace vk {

// The key below HKEY_CURRENT_USER that holds the settings.
extern const char kSettingsKey[];

// The setting's text, or `builtIn` when it is not set.
TString ReadSetting(const char* name, const char* builtIn);

// Reads every setting again (at module start).
void LoadSettings();

// The site's name ("sitename", built in "zontrix.example"): the machine's
// registry key is "Software\" + this name.
const TString& SiteName();

// The site's base URL ("sitebaseurl", built in "http://www.zontrix.example"):
// scheme and host without a trailing slash, before the site's addresses.
const TString& SiteBaseUrl();

}  // namespace vk

#endif  // VAULTKEEP_DESKTOP_SETTINGS_H
