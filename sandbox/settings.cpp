/*
 * Starts from SandboxSettings::Defaults() and lets four registry values replace its fields one by
 * one. Each value is fetched as text and handed to a parser that writes its result only after the
 * whole text has passed, so a missing or malformed value leaves its own default standing and does
 * not disturb the others. Nothing is kept between calls.
 */
#include "sandbox/settings.h"

#include <cstddef>
#include <string>

#include "platform/registry.h"

namespace sandbox {

namespace {

// The default value of the setting's subkey; false when there is none.
bool ReadSettingText(platform::RegHandle settings, const char* name, std::string* text) {
  platform::RegHandle key = 0;
  if (!platform::RegOpenKey(settings, name, &key)) return false;
  const bool read = platform::RegGetDefaultText(key, text);
  platform::RegCloseKey(key);
  return read;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Eight bytes from exactly 16 hexadecimal digits.
bool ParseKey(const std::string& text, uint8_t key[8]) {
  if (text.size() != 16) return false;
  uint8_t parsed[8];
  for (size_t i = 0; i < 8; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    // The first digit of a pair is the high half: "1F" gives 1 << 4 | 15 = 31.
    parsed[i] = static_cast<uint8_t>(high << 4 | low);
  }
  for (size_t i = 0; i < 8; ++i) key[i] = parsed[i];
  return true;
}

// A 32-bit number from 1 to 8 hexadecimal digits.
bool ParseFrame(const std::string& text, uint32_t* frame) {
  // Eight digits fill the 32 bits exactly; a ninth would shift the first one out unnoticed.
  if (text.empty() || text.size() > 8) return false;
  uint32_t value = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  *frame = value;
  return true;
}

}  // namespace

const char kSandboxSettingsKey[] = "Software\\VuZeduvi Modlet\\Settings";

SandboxSettings ReadSandboxSettings() {
  SandboxSettings settings = SandboxSettings::Defaults();
  platform::RegHandle key = 0;
  if (!platform::RegOpenKey(platform::kHkeyCurrentUser, kSandboxSettingsKey, &key)) return settings;
  std::string text;
  // The parser's result can be dropped: when it is false, the field still holds its default.
  if (ReadSettingText(key, "pathcheckkey", &text)) ParseKey(text, settings.pathCheckKey);
  if (ReadSettingText(key, "derivedfolderframe", &text)) ParseFrame(text, &settings.derivedFolderFrame);
  if (ReadSettingText(key, "preferencekey", &text)) ParseKey(text, settings.preferenceKey);
  if (ReadSettingText(key, "preferenceframe", &text)) ParseFrame(text, &settings.preferenceFrame);
  platform::RegCloseKey(key);
  return settings;
}

}  // namespace sandbox
