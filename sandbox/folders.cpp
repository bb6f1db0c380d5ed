/*
 * Works out folder paths and makes the folders along them, with kOk or an error code as the
 * result. EnsureCacheFolder hands the path from GetCacheFolder to CreateFolders, while
 * CreateTempMediaFolder goes through GetTempFolder and CreateUniqueFolder and then makes the tail
 * itself. Folder paths keep a '\' at their end, because the loops make a folder only where they
 * meet one. Folders made before a failing step stay on the disk.
 */
#include "sandbox/folders.h"

#include <string>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "sandbox/errors.h"
#include "sandbox/media_path.h"
#include "sandbox/random.h"

namespace sandbox {

namespace {

constexpr int kUniqueFolderAttempts = 100;

void SetOsError(uint32_t* osError) {
  if (osError) *osError = platform::LastError();
}

struct CacheFolder {
  int32_t code;
  uint32_t osError;
  std::string path;
};

CacheFolder BuildCacheFolder() {
  std::string windows = platform::WindowsFolder();
  if (windows.empty() || windows.size() > kMaxPath) return {kErrWindowsFolder, platform::LastError(), kUnusableFolder};
  // A drive root such as "C:\" already ends in '\', while "C:\Windows" does not.
  if (windows.back() != '\\') windows.push_back('\\');
  return {kOk, 0, windows + kCacheFolderName + kCacheMediaTail};
}

}  // namespace

int32_t GetCacheFolder(std::string* path, uint32_t* osError) {
  // Initialised once, so a failure is kept as well: later calls repeat its code and the error
  // number saved with it.
  static const CacheFolder cache = BuildCacheFolder();
  *path = cache.path;
  if (cache.code != kOk && osError) *osError = cache.osError;
  return cache.code;
}

int32_t CreateFolders(std::string_view path, std::optional<std::string_view> root, int32_t* count,
                      uint32_t* osError, size_t existing) {
  // *count carries the mode in and the number out, so it is read before it is zeroed, and a caller
  // that counts twice must set kCountOnly again.
  const bool countOnly = *count == kCountOnly;
  *count = 0;
  if (path.empty()) return kErrEmptyFolder;
  // A ".." (also "...", ".. ") would climb out of whatever the path begins with.
  if (root && (root->empty() || !HasPrefixIgnoringCase(path, *root) || path.find("..") != std::string_view::npos)) {
    return kErrOutsideRoot;
  }
  // This '\' ends the drive, which is not made. In "C:\a\b\c" it is at 2, and the loop stops at 4
  // and 6: "C:\a" and "C:\a\b".
  const size_t first = path.find('\\');
  if (first == std::string_view::npos) return kErrNoBackslash;
  // A standing deepest folder means every folder above it stands too: one
  // look does. (Not for a path with "." or ".." in it, where a folder on
  // the way may be one the path steps back out of.)
  const size_t last = path.rfind('\\');
  if (last > first && last >= existing && path.find("\\.") == std::string_view::npos) {
    uint32_t attributes = 0;
    // When this look finds a file or nothing, the loop below finds out which part is in the way or
    // missing.
    if (platform::GetAttributes(std::string(path.substr(0, last)).c_str(), &attributes) &&
        (attributes & platform::kAttrFolder)) {
      return kOk;
    }
  }
  // Below a missing folder every folder is missing too.
  bool missing = false;
  for (size_t at = path.find('\\', first + 1); at != std::string_view::npos; at = path.find('\\', at + 1)) {
    // `at` is also the folder's length, so a smaller one lies wholly within the known characters.
    if (at < existing) continue;
    const std::string folder(path.substr(0, at));
    if (countOnly && missing) {
      ++*count;
      continue;
    }
    uint32_t attributes = 0;
    // Any failed look counts as missing; if the cause was something else, making the folder fails
    // and gives the error number.
    if (!missing && platform::GetAttributes(folder.c_str(), &attributes)) {
      if (!(attributes & platform::kAttrFolder)) return kErrPartExistsAsFile;
      continue;
    }
    ++*count;
    missing = true;
    if (!countOnly && !platform::CreateFolder(folder.c_str())) {
      // The folder was counted before the attempt; taking it back leaves the number really made.
      --*count;
      SetOsError(osError);
      return kErrFolderCreate;
    }
  }
  return kOk;
}

// Each letter is a base letter plus four random bits, so it stays within sixteen characters of its
// base. With r1 = 0x123 the pieces are 3, 2 and 1, which give "dDd".
std::string UniqueFolderName(uint32_t r1, uint32_t r2, uint32_t r3) {
  const char name[8] = {
      static_cast<char>('a' + (r1 & 15)), static_cast<char>('B' + ((r1 & 255) >> 4)),
      static_cast<char>('c' + ((r1 >> 8) & 15)), static_cast<char>('a' + (r2 & 15)),
      static_cast<char>('d' + ((r2 & 255) >> 4)), static_cast<char>('E' + ((r2 >> 8) & 15)),
      static_cast<char>('a' + (r3 & 15)), static_cast<char>('g' + ((r3 & 255) >> 4)),
  };
  // The array has no closing zero, so the length must be passed.
  return std::string(name, sizeof name);
}

int32_t CreateUniqueFolder(std::string_view parent, std::string* out, uint32_t* osError) {
  if (parent.empty()) return kErrEmptyFolder;
  if (parent.back() != '\\') return kErrNotParentFolder;
  const std::string parentText(parent);
  uint32_t attributes = 0;
  if (!platform::GetAttributes(parentText.c_str(), &attributes)) {
    SetOsError(osError);
    return kErrParentAttributes;
  }
  if (!(attributes & platform::kAttrFolder)) return kErrNotParentFolder;
  Reseed(kSeedUniqueFolder);
  for (int attempt = 0; attempt < kUniqueFolderAttempts; ++attempt) {
    // Drawn in separate statements, as the order in which arguments are evaluated is not fixed.
    const uint32_t r1 = NextRandom();
    const uint32_t r2 = NextRandom();
    const uint32_t r3 = NextRandom();
    const std::string folder = parentText + UniqueFolderName(r1, r2, r3);
    // Making the folder tells whether the name was taken (by a folder or a
    // file) without a look of its own first.
    if (!platform::CreateFolder(folder.c_str())) {
      // Only a taken name is worth another draw; other errors end the search.
      if (platform::LastError() == platform::kErrAlreadyExists) continue;
      SetOsError(osError);
      return kErrUniqueFolderCreate;
    }
    *out = folder + '\\';
    return kOk;
  }
  return kErrUniqueFolderNames;
}

int32_t GetTempFolder(std::string* out, uint32_t* osError) {
  std::string temp = platform::TempFolder();
  if (temp.empty()) {
    SetOsError(osError);
    return kErrTempFolder;
  }
  if (temp.back() != '\\') temp.push_back('\\');
  *out = temp;
  return kOk;
}

// Both outputs are written only after the last folder is made, so a failure leaves them as they
// were.
int32_t CreateTempMediaFolder(std::string* uniqueFolder, std::string* mediaFolder, uint32_t* osError) {
  std::string temp;
  int32_t code = GetTempFolder(&temp, osError);
  if (code != kOk) return code;
  std::string unique;
  code = CreateUniqueFolder(temp, &unique, osError);
  if (code != kOk) return code;
  // The unique folder was just made, empty: each folder of the tail is
  // new, so it is made without a look first.
  const std::string media = unique + kTempMediaTail;
  for (size_t at = media.find('\\', unique.size()); at != std::string::npos; at = media.find('\\', at + 1)) {
    if (!platform::CreateFolder(media.substr(0, at).c_str())) {
      SetOsError(osError);
      return kErrFolderCreate;
    }
  }
  *uniqueFolder = unique;
  *mediaFolder = media;
  return kOk;
}

int32_t EnsureCacheFolder(std::string* path, uint32_t* osError) {
  std::string cache;
  int32_t code = GetCacheFolder(&cache, osError);
  if (code != kOk) return code;
  int32_t count = 0;
  code = CreateFolders(cache, std::nullopt, &count, osError);
  if (code == kOk && path) *path = cache;
  return code;
}

}  // namespace sandbox
