// The registry: keys under HKEY_CURRENT_USER and HKEY_CLASSES_ROOT, each
// with an optional default value holding a text.
//
// Win32 uses the real registry. POSIX keeps both hives in one SQLite
// database in the root (WAL, a busy timeout) so several processes share it
// safely. In both, key names compare without regard to case (creating
// "ZED" when "Zed" exists opens "Zed", and the key keeps the spelling it
// was created with), subkeys enumerate in case-insensitive alphabetical
// order (names folded to lower case, compared as code points: "[x" and
// "_x" before "A", "~x" after "z"), and a key without a default value
// differs from one whose default value is the empty text.
//
// Failures set LastError to the Windows error: 2 for a missing key or
// value, 5 for deleting a key that has subkeys, 161 for a path beginning
// with a backslash, 1018 for any use of a handle whose key was deleted.
#ifndef PLATFORM_REGISTRY_H
#define PLATFORM_REGISTRY_H

#include <cstdint>
#include <string>

namespace platform {

// An open key, or 0 for none. The two hive roots are always open.
using RegHandle = uintptr_t;
extern const RegHandle kHkeyCurrentUser;
extern const RegHandle kHkeyClassesRoot;

// Opens `path` (backslash-separated, may be empty) below `parent`,
// creating the missing keys, with full access. An empty path gives a new
// handle to `parent` (for a hive root, the root itself).
bool RegCreateKey(RegHandle parent, const char* path, RegHandle* out);

// Opens an existing key below `parent`; fails when it does not exist.
bool RegOpenKey(RegHandle parent, const char* path, RegHandle* out);

// Closes a handle; closing 0 or a hive root does nothing.
void RegCloseKey(RegHandle key);

// Sets the default value to `text` (stored with its terminating zero).
bool RegSetDefaultText(RegHandle key, const char* text);

// Reads the default value; false when the key has none.
bool RegGetDefaultText(RegHandle key, std::string* out);

// Reads the default value of the existing key `path` below `parent`, as
// RegOpenKey, RegGetDefaultText and RegCloseKey would in turn; POSIX reads
// it in one transaction. False when the key or its value is missing.
bool RegGetDefaultTextAt(RegHandle parent, const char* path, std::string* out);

// Deletes the subkey `name` (a path is allowed) of `parent`; fails when it
// has subkeys.
bool RegDeleteKey(RegHandle parent, const char* name);

// Deletes the subkey `path` of `parent` and everything below it. With an
// empty path `parent` stays, emptied of its subkeys and its default value.
bool RegDeleteTree(RegHandle parent, const char* path);

// The number of direct subkeys.
bool RegCountSubkeys(RegHandle key, uint32_t* count);

enum class RegEnumResult { kOk, kNoMoreItems, kMoreData, kError };

// The name of subkey `index` (enumeration order) into a buffer of `size`
// bytes. A name that does not fit with its terminating zero gives kMoreData
// and copies nothing; past the last subkey gives kNoMoreItems.
RegEnumResult RegEnumSubkey(RegHandle key, uint32_t index, char* buffer, uint32_t size);

// Visits the subkeys of an open key from the last index to the first, so a
// caller may delete each visited subkey without disturbing the ones still
// to come. A name of 32 characters or more, or any error, ends the walk; a
// key of 0 has nothing to visit. The key must stay open while this lives.
class SubkeysFromLast {
 public:
  explicit SubkeysFromLast(RegHandle key);
  // The next name; false at the end of the walk.
  bool Next(std::string* name);

 private:
  RegHandle key_ = 0;
  uint32_t remaining_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_REGISTRY_H
