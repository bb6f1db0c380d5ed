// The registry on the real Windows API.
#include "platform/registry.h"

#include <cstring>
#include <vector>

#include "platform/win32/win32_api.h"

namespace platform {

// The values Windows gives the two hive roots.
const RegHandle kHkeyClassesRoot = 0x80000000u;
const RegHandle kHkeyCurrentUser = 0x80000001u;

namespace {

HKEY Key(RegHandle handle) { return reinterpret_cast<HKEY>(handle); }

// The range of the predefined roots, both ends included. RegCloseKey and RegDeleteTree leave these
// handles open, as they are not opened per caller.
bool IsPredefined(RegHandle handle) { return handle >= 0x80000000u && handle <= 0x80000006u; }

// Registry calls give their error; the platform layer reports it through
// LastError like every other failure.
bool Check(LONG result) {
  if (result == ERROR_SUCCESS) return true;
  ::SetLastError(static_cast<DWORD>(result));
  return false;
}

// Deletes every subkey below an open key, deepest first.
bool DeleteSubkeys(HKEY key) {
  std::vector<char> name(256);
  for (;;) {
    DWORD length = static_cast<DWORD>(name.size());
    // Always index 0: each pass deletes the subkey it found and the rest move down, so a rising
    // index would skip some.
    const LONG result = ::RegEnumKeyExA(key, 0, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) return true;
    if (result == ERROR_MORE_DATA) {
      // The same subkey is asked for again with twice the room; length is set afresh at the top of
      // the loop.
      name.resize(name.size() * 2);
      continue;
    }
    if (!Check(result)) return false;
    HKEY child = nullptr;
    if (!Check(::RegOpenKeyExA(key, name.data(), 0, KEY_ALL_ACCESS, &child))) return false;
    // RegDeleteKeyA refuses a key that still has subkeys, so the child is emptied and closed
    // before it is deleted from its parent. A failure at any depth stops the whole walk, leaving
    // what was already deleted gone.
    const bool emptied = DeleteSubkeys(child);
    ::RegCloseKey(child);
    if (!emptied || !Check(::RegDeleteKeyA(key, name.data()))) return false;
  }
}

}  // namespace

bool RegCreateKey(RegHandle parent, const char* path, RegHandle* out) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  *out = 0;
  // Opens the key if it exists and creates it, with any missing keys along the path, if not. The
  // caller is not told which happened.
  if (!Check(::RegCreateKeyExA(Key(parent), path ? path : "", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                               nullptr, &key, &disposition))) {
    return false;
  }
  *out = reinterpret_cast<RegHandle>(key);
  return true;
}

bool RegOpenKey(RegHandle parent, const char* path, RegHandle* out) {
  HKEY key = nullptr;
  *out = 0;
  if (!Check(::RegOpenKeyExA(Key(parent), path ? path : "", 0, KEY_ALL_ACCESS, &key))) return false;
  *out = reinterpret_cast<RegHandle>(key);
  return true;
}

void RegCloseKey(RegHandle key) {
  // Zero and the predefined roots are passed over, so a caller may close whatever handle it holds
  // without checking.
  if (key != 0 && !IsPredefined(key)) ::RegCloseKey(Key(key));
}

bool RegSetDefaultText(RegHandle key, const char* text) {
  if (!text) text = "";
  // A null value name means the key's default value. The size counts the terminating zero, so
  // "abc" is stored as 4 bytes.
  return Check(::RegSetValueExA(Key(key), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                static_cast<DWORD>(std::strlen(text) + 1)));
}

bool RegGetDefaultText(RegHandle key, std::string* out) {
  std::vector<char> buffer(256);
  for (;;) {
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(buffer.size());
    const LONG result =
        ::RegQueryValueExA(Key(key), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    if (result == ERROR_MORE_DATA) {
      // On ERROR_MORE_DATA, size holds the bytes needed: a value of 300 bytes makes the buffer
      // 301. The query runs in a loop because the value may grow again between two calls.
      buffer.resize(size + 1);
      continue;
    }
    if (!Check(result)) return false;
    // A default value that is not text is reported with the same error as a missing one.
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
      ::SetLastError(ERROR_FILE_NOT_FOUND);
      return false;
    }
    // The stored text may or may not carry its terminating zero.
    size_t length = size;
    while (length > 0 && buffer[length - 1] == '\0') --length;
    // Trailing zeros are already cut: 4 stored bytes "abc\0" give length 3, and so do 3 bytes
    // without the zero.
    out->assign(buffer.data(), length);
    return true;
  }
}

bool RegGetDefaultTextAt(RegHandle parent, const char* path, std::string* out) {
  RegHandle key = 0;
  if (!RegOpenKey(parent, path, &key)) return false;
  const bool read = RegGetDefaultText(key, out);
  RegCloseKey(key);
  return read;
}

// Fails on a key that has subkeys; RegDeleteTree removes those first.
bool RegDeleteKey(RegHandle parent, const char* name) { return Check(::RegDeleteKeyA(Key(parent), name)); }

bool RegDeleteTree(RegHandle parent, const char* path) {
  HKEY key = nullptr;
  if (!Check(::RegOpenKeyExA(Key(parent), path ? path : "", 0, KEY_ALL_ACCESS, &key))) return false;
  bool ok = DeleteSubkeys(key);
  if (ok && (!path || !*path)) {
    // No path: the key stays, emptied of its subkeys and its value.
    const LONG result = ::RegDeleteValueA(key, nullptr);
    // A default value that was never set counts as deleted. Only other errors reach Check, which
    // records them and gives false.
    ok = result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND || Check(result);
  }
  // Opening a predefined root with an empty path gives back the root itself, which must stay open.
  // Any other key is closed here, before its deletion through the parent below.
  if (key != Key(parent) && !IsPredefined(reinterpret_cast<RegHandle>(key))) ::RegCloseKey(key);
  if (ok && path && *path) ok = Check(::RegDeleteKeyA(Key(parent), path));
  return ok;
}

bool RegCountSubkeys(RegHandle key, uint32_t* count) {
  DWORD subkeys = 0;
  if (!Check(::RegQueryInfoKeyA(Key(key), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr))) {
    return false;
  }
  *count = subkeys;
  return true;
}

RegEnumResult RegEnumSubkey(RegHandle key, uint32_t index, char* buffer, uint32_t size) {
  // In, the buffer's size with room for the terminating zero; a name of 10 characters needs 11, or
  // the result is kMoreData.
  DWORD length = size;
  const LONG result = ::RegEnumKeyExA(Key(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
  ::SetLastError(static_cast<DWORD>(result));
  switch (result) {
    case ERROR_SUCCESS: return RegEnumResult::kOk;
    case ERROR_NO_MORE_ITEMS: return RegEnumResult::kNoMoreItems;
    case ERROR_MORE_DATA: return RegEnumResult::kMoreData;
    default: return RegEnumResult::kError;
  }
}

}  // namespace platform
