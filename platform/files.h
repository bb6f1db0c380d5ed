// Files and folders, with Windows semantics in both builds.
//
// Paths are Windows-1252 texts with backslashes (or slashes) and drive
// letters, at most 260 characters (longer ones fail with 206); names
// compare without regard to case, the dots and blanks that end a name are
// dropped ("a." is "a"), and a name holding < > : " | ? * or a control
// character fails with 123. Failures set LastError to the Windows error
// number (2 file not found, 3 path not found, 5 access denied, 80 file
// exists, 112 disk full, 145 folder not empty, 183 already exists, ...).
//
// POSIX: drive X is the folder $KEM_ROOT/drive_x/ (lower-case letter;
// KEM_ROOT is read on every call, default $HOME/.local/share/kem). Drive
// C's folder is made on first use, with "C:\windows" and
// "C:\windows\temp" in it; another drive exists only when its folder
// does. A path without a drive ("\a") is on drive C, and a relative one
// ("a\b", "C:a") is taken from the root of its drive. Each name
// resolves by its exact spelling first (a correctly spelled path costs one
// stat, a new name in a correctly spelled folder two stats and a scan of
// that folder) and by a case-insensitive scan of its folder only when that
// fails;
// names are stored in UTF-8 (Windows-1252 converts byte for byte, the five
// undefined bytes as U+0081, U+008D, U+008F, U+0090, U+009D) and an entry
// Windows-1252 cannot spell is invisible; a new entry keeps the spelling it
// was created with.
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

// The entry's attribute bits: folder, hidden, read-only (files only, as
// Windows shows it), or kAttrNormal when none of them; false when there is
// no such entry (2, or 3 when a folder on the way is missing). On POSIX a
// name beginning with "." is hidden and a file without its owner's write
// permission is read-only. A trailing backslash names a folder: on a file
// it fails with 3.
bool GetAttributes(const char* path, uint32_t* attributes);

// True when the entry exists, file or folder.
bool Exists(const char* path);

// Makes one folder; fails when an entry of that name exists (183) or its
// parent does not (3).
bool CreateFolder(const char* path);

// Removes an empty folder: 145 when it is not empty, 267 for a file, 2 or 3
// when it is missing.
bool RemoveFolder(const char* path);

// Deletes a file: a folder or a read-only file fails with 5, a missing one
// with 2 (3 when its folder is missing).
bool DeleteFile(const char* path);

// Renames or moves a file or folder; fails with 183 when `to` exists, except
// that an entry may take another case of its own name (on POSIX the entry
// then takes the new spelling).
bool MoveEntry(const char* from, const char* to);

// Renames a file over an existing one (same volume), replacing it
// atomically; `to` need not exist. An existing `to` keeps its spelling; a
// folder as `to` fails with 5.
bool ReplaceFile(const char* from, const char* to);

// Copies a file's bytes to a new file; fails with 80 when `to` exists (in
// any case) and with 5 when `from` is a folder.
bool CopyNewFile(const char* from, const char* to);

// The size of a file in bytes (0 for a folder).
bool GetFileSize(const char* path, uint64_t* size);

// Opens a file with a C runtime mode: "r", "w" or "a", then any of "+",
// "b" and "t". Without "b" it is text mode, where "\n" is written as
// "\r\n" and "\r\n" reads back as "\n" (a lone "\r" stays, Ctrl-Z ends
// input); fseek and ftell count physical bytes, so after seeking to the end
// ftell gives the file's size. A file is created in the spelling given;
// a folder does not open (5), nor does a read-only file for writing (5).
// Null on failure. On POSIX a text-mode stream has no file descriptor; one
// opened only for reading is buffered, one that writes is unbuffered on the
// stdio side (each write reaches the file at once).
FILE* OpenFile(const char* path, const char* mode);

// Reads the file at `path` whole in text mode, as OpenFile(path, "r") and
// fread to the end give it ("\r\n" as "\n", a lone "\r" kept, nothing
// from a Ctrl-Z on), into `out`. Fails, `out` empty, as OpenFile fails (a
// folder with 5), with 8 for a file of 2^31 - 1 bytes or more, or when a
// read fails. On POSIX a file spelled as on disk costs one open, one fstat,
// one read and one close.
bool ReadTextFile(const char* path, std::string* out);

// The files of one folder's subfolders, for a walk that reads one file in
// each of many subfolders: the folder's own path is looked up once, not
// again for every file. Reading gives exactly what GetAttributes and
// ReadTextFile give for the file's full path.
class SubfolderFiles {
 public:
  // `folder` is a folder path ending in a backslash.
  explicit SubfolderFiles(const std::string& folder);
  ~SubfolderFiles();
  SubfolderFiles(const SubfolderFiles&) = delete;
  SubfolderFiles& operator=(const SubfolderFiles&) = delete;

  // Reads folder + subfolder + "\" + name whole in text mode, as
  // ReadTextFile gives it. *isFile (set in every case) says whether that
  // path names an entry that is not a folder, as GetAttributes finds it;
  // when it does not, nothing is read and the answer is false.
  bool ReadText(const std::string& subfolder, const char* name, std::string* out, bool* isFile);

 private:
  struct State;
  State* state_;
};

// Appends `size` bytes of `text` to the file at `path` in text mode, as
// OpenFile(path, "a"), one fwrite and fclose give it: "\n" written as
// "\r\n", a missing file created in the spelling given, a folder or a
// read-only file refused (5). A file already larger than `restartAbove`
// bytes is deleted first and the text starts it anew. False, with the
// error set, when the file does not open or the text is not all written.
// On POSIX a file spelled as on disk costs one open, one look at its mode
// and size, one write and one close.
bool AppendTextFile(const char* path, const char* text, size_t size, uint64_t restartAbove);

// "C:\windows", without a trailing backslash.
std::string WindowsFolder();

// The temporary folder, ending in a backslash ("C:\windows\temp\" on
// POSIX); it need not exist.
std::string TempFolder();

// GetDiskFreeSpace's four figures (32-bit counts, clipped on large
// volumes). `root` is a drive root with its trailing backslash. On POSIX
// they come from statvfs of the drive's folder: 512-byte sectors, as many
// per cluster as the block size holds (at least one).
struct DiskSpace {
  uint32_t sectorsPerCluster;
  uint32_t bytesPerSector;
  uint32_t freeClusters;
  uint32_t totalClusters;
};
bool GetDiskSpace(const char* root, DiskSpace* out);

// The system's error number of the calling thread's last failed call.
uint32_t LastError();

// A folder listing in the order NTFS keeps: names compared by their
// upper-case form as Unicode code points (so "_x" follows "Zed", and "\x80"
// (the euro sign) follows every Latin-1 letter). The pattern is a folder
// followed by a backslash and a name with the wildcards "*" (any run) and
// "?" (exactly one character), matched without regard to case; "*.*" and
// "*." match every name, as "*" does. "." and ".." come first, when the
// pattern matches them, in every folder that is not a drive root. First
// fails with 2 when nothing matches and 3 when the folder is missing; Next
// fails with 18 at the end. Each entry carries the attributes
// GetAttributes gives and its size (0 for folders).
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
  // The folder and hidden bits of attributes(), which a walk can often have
  // without asking the file system about each entry.
  bool isFolder() const;
  bool isHidden() const;

 private:
  struct State;
  State* state_;
};

}  // namespace platform

#endif  // PLATFORM_FILES_H
