/*
 * Seeds the world's clock, collects its events and first pending error, and carries out the script
 * statements on files and registry keys through the platform layer. Folder operations build on one
 * another: writing a file first makes its parent folders, and deleting a tree recurses over what
 * the folder listing gives. Each registry function first splits its key into hive and path, then
 * closes whatever handle it opened before returning. Ordinary failures come back as false, while a
 * key outside the two accepted hives throws.
 */
#include "host/world.h"

#include <chrono>
#include <cstdio>

#include "host/network.h"
#include "host/script_error.h"
#include "host/services.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace kemhost {

World::World() : network(std::make_unique<Network>()) {
  using namespace std::chrono;
  // Two clocks are read: the wall clock for the calendar, and the steady clock for the ticks,
  // whose milliseconds are cut to 32 bits and so wrap about every 49.7 days.
  calendarSeconds = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  tickCount = static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Defined here because the header only forward-declares Network and MovieObject, and the
// unique_ptr members need the complete types to destroy them.
World::~World() = default;

void World::Record(Value event) { events.push_back(std::move(event)); }

void World::SetPendingError(const std::string& message) {
  // The first message wins; later ones are dropped until the field is emptied again.
  if (pendingError.empty()) pendingError = message;
}

Value MakeEvent(const char* kind, std::vector<Value> items) {
  Value event = Value::NewList();
  event.items().push_back(Value::SymbolNamed(kind));
  for (Value& item : items) event.items().push_back(std::move(item));
  return event;
}

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end and January and February belong
  // to the year before. 1970-01-01 becomes year 1969: era 4, yoe 369, doy 306, doe 135080, and 4 *
  // 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Rounds down for negative years too: January of year 0 arrives as -1 and gives era -1, yoe 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool ReadDigits(const std::string& text, size_t at, size_t count, int* out) {
  // On failure *out keeps its old value.
  if (at + count > text.size()) return false;
  int v = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *out = v;
  return true;
}

}  // namespace

bool ParseCalendarTime(const std::string& text, int64_t* seconds) {
  int year, month, day, hour, minute, second;
  // The length test must come before the single characters are indexed; ReadDigits checks its own
  // bounds.
  if (!ReadDigits(text, 0, 4, &year) || text.size() < 19 || text[4] != '-' || !ReadDigits(text, 5, 2, &month) ||
      text[7] != '-' || !ReadDigits(text, 8, 2, &day) || (text[10] != 'T' && text[10] != ' ') ||
      !ReadDigits(text, 11, 2, &hour) || text[13] != ':' || !ReadDigits(text, 14, 2, &minute) || text[16] != ':' ||
      !ReadDigits(text, 17, 2, &second)) {
    return false;
  }
  const std::string rest = text.substr(19);
  if (!rest.empty() && rest != "Z") return false;
  // Second 60 admits a leap second: 23:59:60 gives the same number as the next midnight. Negative
  // values cannot occur, since ReadDigits takes digits only.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
  *seconds = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
             minute * 60 + second;
  return true;
}

// --- Files ---

namespace {

bool IsFolder(const std::string& path) {
  uint32_t attributes = 0;
  return platform::GetAttributes(path.c_str(), &attributes) && (attributes & platform::kAttrFolder);
}

// A drive root keeps its backslash: "C:\a\" becomes "C:\a", but "C:\" stays.
std::string WithoutTrailingBackslash(std::string path) {
  while (path.size() > 1 && path.back() == '\\' && !(path.size() == 3 && path[1] == ':')) path.pop_back();
  return path;
}

// For a file in a drive root this gives the bare drive, "C:" for "C:\a.txt", which WriteWholeFile
// has to treat apart.
std::string ParentOf(const std::string& path) {
  const size_t cut = path.find_last_of('\\');
  if (cut == std::string::npos) return std::string();
  return path.substr(0, cut);
}

}  // namespace

std::string ParentFolderOf(const std::string& path) { return ParentOf(path); }

bool MakeFolderTree(const std::string& path) {
  const std::string target = WithoutTrailingBackslash(path);
  if (target.empty()) return false;
  if (IsFolder(target)) return true;
  // Each ancestor from the drive down, made when missing.
  size_t at = 0;
  if (target.size() >= 2 && target[1] == ':') at = 2;
  while (at < target.size()) {
    // Searching from at + 1 steps over the separator the last prefix ended at. "C:\a\b" starts at
    // 2 and tries "C:\a", then "C:\a\b".
    size_t next = target.find('\\', at + 1);
    if (next == std::string::npos) next = target.size();
    const std::string prefix = target.substr(0, next);
    if (!(prefix.size() == 2 && prefix[1] == ':') && !IsFolder(prefix)) {
      if (!platform::CreateFolder(prefix.c_str())) return false;
    }
    at = next;
  }
  return IsFolder(target);
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  const std::string parent = ParentOf(path);
  if (!parent.empty() && !(parent.size() == 2 && parent[1] == ':') && !MakeFolderTree(parent)) return false;
  FILE* file = platform::OpenFile(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing flushes buffered bytes, so a full disk may show only here; the file is closed even
  // after a short write.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

bool DeleteTree(const std::string& path) {
  const std::string target = WithoutTrailingBackslash(path);
  uint32_t attributes = 0;
  // A path whose attributes cannot be read counts as already gone.
  if (!platform::GetAttributes(target.c_str(), &attributes)) return true;
  if (!(attributes & platform::kAttrFolder)) return platform::DeleteFile(target.c_str());
  std::vector<std::string> names;
  // The listing is complete and its search closed before the first entry is deleted.
  if (!ListFolder(target, &names)) return false;
  for (std::string& name : names) {
    if (!name.empty() && name.back() == '\\') name.pop_back();
    // Stops at the first failure, leaving the entries already deleted gone.
    if (!DeleteTree(target + "\\" + name)) return false;
  }
  return platform::RemoveFolder(target.c_str());
}

bool ReadTextFile(const std::string& path, std::string* text) {
  FILE* file = platform::OpenFile(path.c_str(), "r");
  if (!file) return false;
  text->clear();
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, got);
  std::fclose(file);
  return true;
}

bool FileSizeOf(const std::string& path, uint64_t* size) {
  if (IsFolder(path)) return false;
  return platform::GetFileSize(path.c_str(), size);
}

bool ListFolder(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  std::string base = folder;
  if (!base.empty() && base.back() != '\\') base += '\\';
  platform::FolderSearch search;
  // No match means either an empty folder or a missing one; only the first is a success.
  if (!search.First((base + "*.*").c_str())) return IsFolder(folder);
  do {
    const std::string& name = search.name();
    // In a do-while, continue still runs the search.Next() test, so the loop moves on.
    if (name == "." || name == "..") continue;
    names->push_back((search.attributes() & platform::kAttrFolder) ? name + "\\" : name);
  } while (search.Next());
  search.Close();
  return true;
}

// --- Registry ---

namespace {

// Splits "HKCU\a\b" into the hive and "a\b".
platform::RegHandle SplitKey(const std::string& key, std::string* rest) {
  const size_t cut = key.find('\\');
  // Without a backslash the whole key is taken as the hive, and the rest is empty.
  const std::string hive = Lower(key.substr(0, cut));
  *rest = cut == std::string::npos ? std::string() : key.substr(cut + 1);
  while (!rest->empty() && rest->back() == '\\') rest->pop_back();
  if (hive == "hkcu" || hive == "hkey_current_user") return platform::kHkeyCurrentUser;
  if (hive == "hkcr" || hive == "hkey_classes_root") return platform::kHkeyClassesRoot;
  // Thrown before the callers open a handle, so none is left open.
  throw ScriptError("\"" + key + "\" is not a key of HKCU or HKCR");
}

}  // namespace

bool RegistrySetDefault(const std::string& key, const std::string& text) {
  std::string path;
  const platform::RegHandle hive = SplitKey(key, &path);
  platform::RegHandle handle = 0;
  if (!platform::RegCreateKey(hive, path.c_str(), &handle)) return false;
  const bool set = platform::RegSetDefaultText(handle, text.c_str());
  platform::RegCloseKey(handle);
  return set;
}

bool RegistryDeleteTree(const std::string& key) {
  std::string path;
  const platform::RegHandle hive = SplitKey(key, &path);
  // "HKCU" and "HKCU\" both arrive here with an empty path, which would name the hive itself.
  if (path.empty()) throw ScriptError("\"" + key + "\": a whole hive cannot be deleted");
  platform::RegHandle handle = 0;
  // Opened only to learn whether the key is there; one that does not open counts as deleted.
  if (!platform::RegOpenKey(hive, path.c_str(), &handle)) return true;
  platform::RegCloseKey(handle);
  return platform::RegDeleteTree(hive, path.c_str());
}

bool RegistryGetDefault(const std::string& key, std::string* text) {
  std::string path;
  const platform::RegHandle hive = SplitKey(key, &path);
  platform::RegHandle handle = 0;
  if (!platform::RegOpenKey(hive, path.c_str(), &handle)) return false;
  const bool got = platform::RegGetDefaultText(handle, text);
  platform::RegCloseKey(handle);
  return got;
}

bool RegistrySubkeys(const std::string& key, std::vector<std::string>* names) {
  names->clear();
  std::string path;
  const platform::RegHandle hive = SplitKey(key, &path);
  platform::RegHandle handle = 0;
  if (!platform::RegOpenKey(hive, path.c_str(), &handle)) return false;
  std::vector<char> buffer(256);
  // The index moves only after a name is stored, so a name too long for the buffer is asked for
  // again with twice the room, from 256 up to 65536 bytes. Any other result ends the list.
  for (uint32_t index = 0;;) {
    const platform::RegEnumResult r =
        platform::RegEnumSubkey(handle, index, buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (r == platform::RegEnumResult::kOk) {
      names->push_back(buffer.data());
      ++index;
    } else if (r == platform::RegEnumResult::kMoreData && buffer.size() < 65536) {
      buffer.resize(buffer.size() * 2);
    } else {
      break;
    }
  }
  platform::RegCloseKey(handle);
  return true;
}

}  // namespace kemhost
