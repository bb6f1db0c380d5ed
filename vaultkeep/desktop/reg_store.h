// The registry store: settings and bookkeeping kept under HKEY_CURRENT_USER,
// each a subkey whose default value holds the setting as text (numbers
// included). Every failure gives a key of none, false or nothing, and an
// operation on a key of none does nothing.
#ifndef VAULTKEEP_DESKTOP_REG_STORE_H
#define VAULTKEEP_DESKTOP_REG_STORE_H

#include "platform/registry.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

// An owned registry key handle, or none.
class RegKey {
 public:
  RegKey() = default;
  // Takes ownership of an open handle (0 for none).
  explicit RegKey(platform::RegHandle handle) : handle_(handle) {}
  // A copy opens a second handle to the same key.
  RegKey(const RegKey& other);
  RegKey& operator=(const RegKey& other);
  RegKey(RegKey&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
  RegKey& operator=(RegKey&& other) noexcept;
  ~RegKey();

  bool IsNone() const { return handle_ == 0; }
  platform::RegHandle handle() const { return handle_; }

 private:
  void Close();

  platform::RegHandle handle_ = 0;
};

// HKEY_CURRENT_USER + path, opened or created.
RegKey OpenRootKey(const char* path);
RegKey CreateSubkey(const RegKey& parent, const char* name);
// None when the subkey does not exist.
RegKey OpenSubkey(const RegKey& parent, const char* name);
RegKey CreateSubkeyWithText(const RegKey& parent, const char* name, const char* text);
// Deletes the subkey with everything below it; failures are ignored.
void DeleteSubkeyTree(const RegKey& parent, const char* name);

// The default value as a string of the text's length + 1 bytes.
bool SetText(const RegKey& key, const char* text);
// False when the key has no default value.
bool GetText(const RegKey& key, TString* text);
// Numbers are kept as their decimal text.
bool SetNumber(const RegKey& key, int32_t n);
// The leading decimal number of the text by strtol's rules for a 32-bit
// long (0 when it has none, the nearest limit beyond the 32-bit range);
// false only when there is no value.
bool GetNumber(const RegKey& key, int32_t* n);

// Visits a key's subkeys from the last index to the first, so a caller may
// delete each visited subkey without disturbing the ones still to come. A
// name of 32 characters or more, or any error, ends the walk.
class SubkeyEnumerator {
 public:
  explicit SubkeyEnumerator(const RegKey& key);
  bool Next(TString* name);

 private:
  RegKey key_;
  platform::SubkeysFromLast walk_;
};

// The machine folder: the default value of the site key's subkey
// "zontrixviviruzay", ending in a backslash.
void SetMachineFolder(const char* path);
// True when the value is there and not empty.
bool GetMachineFolder(TString* path);

// HKEY_CURRENT_USER "Software\" + the site's name.
RegKey OpenSiteKey();

// HKEY_CURRENT_USER "Software\Orvalis\Corvane 8", the player's key: its
// interface texts, its statistics and the queues' registrations.
RegKey OpenPlayerKey();

// Adds one to the player's counter "statistics\<name>", making the subkey
// and the counter (holding "0") when either or the counter's value is
// missing; a value without a leading number counts from 0. Gives the new
// count in `count` (when not null); false when the counter cannot be read.
bool CountStatistic(const char* name, int32_t* count = nullptr);

}  // namespace vk

#endif  // VAULTKEEP_DESKTOP_REG_STORE_H
