// Files and folders, with Windows semantics in both builds.
//
// Paths are Windows-1252 texts with backslashes and drive letters, at most
// 260 characters, and name components compare without regard to case. On
// POSIX drive X is the folder $KEM_ROOT/drive_x/; each component resolves
// by its exact spelling first and by a case-insensitive scan of its folder
// only when that fails; names are stored in UTF-8; a new entry keeps the
// spelling it was created with.
#ifndef PLATFORM_FILES_H
#define PLATFORM_FILES_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrHidden = 0x02;
constexpr uint32_t kAttrFolder = 0x10;
constexpr uint32_t kAttrNormal = 0x80;

// The entry's attribute bits (kAttr*); false when there is no such entry.
// On POSIX a name beginning with "." is hidden.
bool GetAttributes(const char* path, uint32_t* attributes);

// True when the entry exists, file or folder.
bool Exists(const char* path);

// Makes one folder; fails when it exists or its parent does not.
bool CreateFolder(const char* path);

// Removes an empty folder.
bool RemoveFolder(const char* path);

// Deletes a file (not a folder); deleting a missing file fails.
bool DeleteFile(const char* path);

// Renames or moves a file or folder; fails when `to` exists.
bool MoveEntry(const char* from, const char* to);

// Renames a file over an existing one (same volume), replacing it
// atomically; `to` need not exist.
bool ReplaceFile(const char* from, const char* to);

// Copies a file; fails when `to` exists.
bool CopyNewFile(const char* from, const char* to);

// The size of a file in bytes.
bool GetFileSize(const char* path, uint64_t* size);

// Opens a file with a C runtime mode: "r", "w", "a" (each optionally with
// "+") are text mode, where "\n" is written as "\r\n" and "\r\n" reads
// back as "\n" (a lone "\r" stays, Ctrl-Z ends input); a "b" makes it
// binary. Null on failure.
FILE* OpenFile(const char* path, const char* mode);

// "C:\windows", without a trailing backslash.
std::string WindowsFolder();

// The temporary folder, ending in a backslash ("C:\windows\temp\" on
// POSIX); it need not exist.
std::string TempFolder();

// GetDiskFreeSpace's four figures (32-bit counts, clipped on large
// volumes). `root` is a drive root with its trailing backslash.
struct DiskSpace {
  uint32_t sectorsPerCluster;
  uint32_t bytesPerSector;
  uint32_t freeClusters;
  uint32_t totalClusters;
};
bool GetDiskSpace(const char* root, DiskSpace* out);

// The system's error number of the calling thread's last failed call.
uint32_t LastError();

// A folder listing in the file system's order (names compared by their
// upper-case form, byte by byte, as NTFS keeps them). The pattern is a
// folder followed by a backslash and a name with the wildcards "*" and
// "?" ("*.*" matches every name). "." and ".." are listed first for every
// folder that is not a drive root.
class FolderSearch {
 public:
  FolderSearch();
  ~FolderSearch();
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;

  // Starts a new search (closing any running one) at its first entry.
  bool First(const char* pattern);
  // Moves to the next entry; false at the end.
  bool Next();
  void Close();

  bool open() const;
  // The current entry.
  const std::string& name() const;
  uint32_t attributes() const;
  uint64_t size() const;

 private:
  struct State;
  State* state_;
};

}  // namespace platform

#endif  // PLATFORM_FILES_H
