// The sandbox's folders: the cache media folder under the Windows folder,
// temporary media folders, unique folders for titles, and making the
// folders along a path. Everything goes through platform/files.h; a failed
// system call leaves its error number in *osError (when given).
#ifndef SANDBOX_FOLDERS_H
#define SANDBOX_FOLDERS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

// The names the layout is made of.
constexpr char kCacheFolderName[] = "VuZeduvi Modlet Cache";
constexpr char kCacheMediaTail[] = "\\zkpMedia\\noSave\\";
constexpr char kTempMediaTail[] = "zkpMedia\\noSave\\";
// What callers use in place of the cache media folder when the Windows
// folder is unknown: every file operation on it fails.
constexpr char kUnusableFolder[] = "12345678901234567890123456789001234567890:\\";

// Asks CreateFolders to count the missing folders without making them.
constexpr int32_t kCountOnly = -1;

// The cache media folder: the Windows folder, a '\' when it has none at
// its end, "VuZeduvi Modlet Cache", then "\zkpMedia\noSave\". Built on the
// first call and kept for the process. When the Windows folder cannot be
// read or is longer than 260 characters: -29, *path is kUnusableFolder.
int32_t GetCacheFolder(std::string* path, uint32_t* osError = nullptr);

// Makes every missing folder along `path`, one for each '\' after the
// first (the text after the last '\' is not a folder); with *count equal
// to kCountOnly it only counts, taking every folder after the first missing
// one as missing too. *count gives the number made (or to make). Codes:
// -158 empty path; -246 when a root is named and is empty, or the path
// does not begin with it or holds ".." (which could climb out of it); -247
// no '\'; -309 a part exists as a file; -250 a folder could not be made.
// The folders within the first `existing` characters are known to exist
// and are not looked at; nor are those below a folder the call made.
int32_t CreateFolders(std::string_view path, std::optional<std::string_view> root, int32_t* count,
                      uint32_t* osError = nullptr, size_t existing = 0);

// Makes a folder with a new random 8-letter name in `parent`, which must
// end in '\' and be an existing folder, and gives parent + name + '\'.
// Codes: -158 empty parent; -262 no trailing '\' or not a folder; -248
// the parent's attributes cannot be read; -110 the folder could not be
// made; -112 a hundred names were all taken.
int32_t CreateUniqueFolder(std::string_view parent, std::string* out, uint32_t* osError = nullptr);

// The system's temporary folder (ending in '\'); -252 when unknown.
int32_t GetTempFolder(std::string* out, uint32_t* osError = nullptr);

// A unique folder in the temporary folder (given in *uniqueFolder) with
// "zkpMedia\noSave\" made inside it (given in *mediaFolder).
int32_t CreateTempMediaFolder(std::string* uniqueFolder, std::string* mediaFolder, uint32_t* osError = nullptr);

// Makes the cache media folder with everything above it; gives its path
// when `path` is not null.
int32_t EnsureCacheFolder(std::string* path = nullptr, uint32_t* osError = nullptr);

// The 8-letter name CreateUniqueFolder forms from three random numbers.
std::string UniqueFolderName(uint32_t r1, uint32_t r2, uint32_t r3);

}  // namespace sandbox

#endif  // SANDBOX_FOLDERS_H
