// What the POSIX backend's files share: Windows error numbers, the
// Windows-1252 text layer, the root and the mapping of Windows paths onto
// the Linux file system. Private to platform/posix/.
#ifndef PLATFORM_POSIX_POSIX_INTERNAL_H
#define PLATFORM_POSIX_POSIX_INTERNAL_H

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/error_numbers.h"

namespace platform {
namespace posix {

// The Windows error numbers the backend reports are platform/error_numbers.h.

// The calling thread's last error (platform::LastError) and its setter.
void SetLastError(uint32_t error);
uint32_t GetLastErrorValue();

// The Windows error number closest to an errno value. ENOENT gives
// `notFound` (the caller knows whether a file or a folder was missing).
uint32_t ErrorFromErrno(int err, uint32_t notFound = kErrFileNotFound);

// ---- Windows-1252 ----------------------------------------------------------

// The Unicode code point of a Windows-1252 byte. The five bytes Windows
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to U+0081 and so on,
// as Windows converts them.
uint32_t Cp1252ToUnicode(unsigned char c);

// Windows-1252 text to UTF-8 (every byte converts).
std::string Cp1252ToUtf8(const std::string& text);
// The same, appended to `out`.
void AppendUtf8Name(const std::string& text, std::string* out);

// UTF-8 to Windows-1252; false when the text is not valid UTF-8 or holds a
// character Windows-1252 cannot represent.
bool Utf8ToCp1252(const std::string& utf8, std::string* out);

// Case mapping of Windows-1252 letters: ASCII, the Latin-1 letters
// (0xE0-0xFE except 0xF7 with 0xC0-0xDE except 0xD7) and the pairs
// 0x9A/0x8A, 0x9C/0x8C, 0x9E/0x8E, 0xFF/0x9F. Other bytes map to themselves.
unsigned char Cp1252Upper(unsigned char c);
unsigned char Cp1252Lower(unsigned char c);
std::string Cp1252UpperText(const std::string& text);
std::string Cp1252LowerText(const std::string& text);

// ---- The root and the drives -------------------------------------------------

// $KEM_ROOT, else $HOME/.local/share/kem; read again on every call so that
// a process may switch roots between uses. Never ends with "/".
std::string RootFolder();

// Creates a native folder and its missing parents (mode 0777 less umask).
bool MakeNativeFolders(const std::string& nativeDir);

// ---- Windows paths on the Linux file system ---------------------------------

// A Windows path taken apart: its drive and its name components, with "."
// and ".." folded and the trailing dots and blanks of each name dropped as
// Windows drops them.
struct WindowsPath {
  char drive = 'c';                  // lower case
  std::vector<std::string> names;    // Windows-1252 components
  bool trailingSeparator = false;    // the path named a folder ("dir\")
};

// Splits a path ("\" or "/" separators; "X:" drive prefix; a path without a
// drive is on drive C; a relative path is taken from the root of its
// drive). Fails with 206 above 260 characters, 123 for a character Windows
// does not allow in names, 3 for network paths. `keepLastRaw` keeps the
// last component as written (a search pattern).
bool ParseWindowsPath(const char* path, WindowsPath* out, bool keepLastRaw = false);

// The native path of a parsed path with every name spelled as given: the
// drive's folder under the root, then each name in UTF-8.
std::string NativePath(const WindowsPath& path);

// The native folder of a drive. Drive C's folder is made when missing;
// another drive exists only when its folder does (else false, error 3).
bool DriveFolder(char drive, std::string* nativeDir);

// The entry `name` (Windows-1252) of the native folder `dir`: the exact
// spelling when it exists, else the first entry (in byte order) whose name
// matches without regard to case. Gives the entry's native name.
bool FindEntry(const std::string& dir, const std::string& name, std::string* nativeName, struct stat* st);

// A resolved Windows path.
struct Resolved {
  std::string native;        // the entry (existing spelling, or the new one)
  std::string nativeParent;  // its folder (empty for a drive root)
  std::string name;          // the last component as given (Windows-1252)
  bool exists = false;
  bool isRoot = false;
  struct stat st {};         // valid when exists
};

// Resolves a path whose entry must exist: fails with 3 when a folder on the
// way is missing (or is a file), 2 when only the entry itself is.
bool ResolveExisting(const char* path, Resolved* out);

// Resolves a path whose folder must exist (the entry may not): fails with
// 3 when it does not. `exists` tells whether an entry of that name (in any
// case) is already there; otherwise `native` carries the new spelling.
bool ResolveForCreate(const char* path, Resolved* out);

// Resolves an already parsed path; see ResolveExisting / ResolveForCreate.
// `exactMissing` says the caller found nothing at the exact spelling
// already, so it is not looked at again.
bool ResolveParsed(const WindowsPath& path, bool mustExist, Resolved* out, bool exactMissing = false);

// A stat of `path` relative to `dirfd` (with AT_EMPTY_PATH in `flags` and
// an empty path, of the open file `dirfd`) that fills only st_mode,
// st_size, st_ino and st_dev and zeroes the rest: the file system is asked
// for nothing more, which costs markedly less than a whole stat of a file
// with writes pending. False with errno set.
bool BasicStat(int dirfd, const char* path, int flags, struct stat* st);

// Windows-style attributes of a native entry named `cp1252Name`.
uint32_t AttributesOf(const std::string& cp1252Name, const struct stat& st);

// An object made on first use in the library's own static storage and
// never destroyed: a use during the library's static destruction still
// finds it, and its memory goes with the library when a module is
// unloaded instead of staying behind on the heap. Declare it at namespace
// scope; it is constant-initialized, so no destructor is registered.
template <typename T>
class LibraryObject {
 public:
  constexpr LibraryObject() = default;
  T& Get() {
    std::call_once(once_, [this] {
      new (storage_) T();
      made_.store(true, std::memory_order_release);
    });
    return *Object();
  }
  // The object, or null while it has not been made.
  T* IfMade() { return made_.load(std::memory_order_acquire) ? Object() : nullptr; }

 private:
  T* Object() { return std::launder(reinterpret_cast<T*>(storage_)); }
  alignas(T) unsigned char storage_[sizeof(T)] = {};
  std::once_flag once_;
  std::atomic<bool> made_{false};
};

}  // namespace posix
}  // namespace platform

#endif  // PLATFORM_POSIX_POSIX_INTERNAL_H
