/*
 * Reads the settings from the registry into one shared struct and hands them out by reference.
 * Whichever getter is called first loads both values if LoadSettings has not run yet. A later
 * LoadSettings assigns to the same strings, so references already handed out see the new text.
 */
#include "vaultkeep/desktop/settings.h"

#include "vaultkeep/desktop/reg_store.h"

namespace vk {
namespace {

struct Settings {
  bool loaded = false;
  TString siteName;
  TString siteBaseUrl;
};

Settings& TheSettings() {
  static Settings settings;
  return settings;
}

}  // namespace

const char kSettingsKey[] = "Software\\Vaultkeep\\Settings";

TString ReadSetting(const char* name, const char* builtIn) {
  platform::RegHandle handle = 0;
  if (!platform::RegOpenKey(platform::kHkeyCurrentUser, kSettingsKey, &handle)) return TString(builtIn);
  RegKey settings(handle);
  TString value;
  // A missing subkey gives a none key, for which GetText answers false, so this one test covers a
  // missing subkey and a missing value.
  if (!GetText(OpenSubkey(settings, name), &value)) return TString(builtIn);
  return value;
}

void LoadSettings() {
  Settings& settings = TheSettings();
  settings.siteName = ReadSetting("sitename", "zontrix.example");
  settings.siteBaseUrl = ReadSetting("sitebaseurl", "http://www.zontrix.example");
  settings.loaded = true;
}

const TString& SiteName() {
  if (!TheSettings().loaded) LoadSettings();
  return TheSettings().siteName;
}

const TString& SiteBaseUrl() {
  if (!TheSettings().loaded) LoadSettings();
  return TheSettings().siteBaseUrl;
}

}  // namespace vk
