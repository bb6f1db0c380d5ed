// Files and folders on the real Windows API.
#include "platform/files.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/win32/win32_api.h"

namespace platform {
namespace {

// The platform's attribute bits of a Windows attribute word: read-only
// (files only, as listings show it), hidden and folder, else normal.
uint32_t Normalize(DWORD attributes) {
  // A folder with the read-only bit yields kAttrFolder alone, and a file with only the archive bit
  // yields kAttrNormal, so the result always names at least one attribute.
  uint32_t out = 0;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) out |= kAttrFolder;
  if (attributes & FILE_ATTRIBUTE_HIDDEN) out |= kAttrHidden;
  if ((attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) out |= kAttrReadOnly;
  return out ? out : kAttrNormal;
}

// Runs a Windows call that fills a buffer with a path, growing the buffer once if needed. Such
// calls return the length without the terminator when the text fits and the size they need when it
// does not.
std::string FromBuffer(DWORD (WINAPI* get)(DWORD, LPSTR)) {
  std::vector<char> buffer(MAX_PATH + 1);
  DWORD length = get(static_cast<DWORD>(buffer.size()), buffer.data());
  // The first buffer has 261 bytes. An answer of 300 means that the text did not fit, so the call
  // is repeated with 301.
  if (length >= buffer.size()) {
    buffer.resize(length + 1);
    length = get(static_cast<DWORD>(buffer.size()), buffer.data());
  }
  // A failed call, or a text that grew again between the two calls, gives an empty string and not
  // a cut one.
  return length && length < buffer.size() ? std::string(buffer.data(), length) : std::string();
}

// GetWindowsDirectoryA takes the buffer first and the size second; swapping them gives the
// signature that FromBuffer expects and GetTempPathA already has.
DWORD WINAPI WindowsDirectory(DWORD size, LPSTR buffer) { return ::GetWindowsDirectoryA(buffer, size); }

}  // namespace

bool GetAttributes(const char* path, uint32_t* attributes) {
  const DWORD found = ::GetFileAttributesA(path);
  // On failure the caller's attributes stay as they were.
  if (found == INVALID_FILE_ATTRIBUTES) return false;
  *attributes = Normalize(found);
  return true;
}

bool Exists(const char* path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool CreateFolder(const char* path) { return ::CreateDirectoryA(path, nullptr) != 0; }

// Windows removes only an empty folder, so the contents have to go first.
bool RemoveFolder(const char* path) { return ::RemoveDirectoryA(path) != 0; }

bool DeleteFile(const char* path) { return ::DeleteFileA(path) != 0; }

// An existing target makes the move fail; ReplaceFile is the variant that overwrites.
bool MoveEntry(const char* from, const char* to) {
  // A change of case only: Windows gives the entry the new spelling, but
  // Wine keeps the old one, so go through a name of its own in between.
  if (from && to && std::strcmp(from, to) != 0 && ::lstrcmpiA(from, to) == 0) {
    // Renaming a.txt to A.txt goes through a.txt.~case. If that name is taken, the first move
    // fails and nothing has changed.
    const std::string between = std::string(from) + ".~case";
    if (!::MoveFileExA(from, between.c_str(), 0)) return false;
    if (::MoveFileExA(between.c_str(), to, 0)) return true;
    // The error is kept before the entry is moved back, since that move would overwrite it and the
    // caller would read the wrong reason.
    const DWORD error = ::GetLastError();
    ::MoveFileExA(between.c_str(), from, 0);
    ::SetLastError(error);
    return false;
  }
  return ::MoveFileExA(from, to, 0) != 0;
}

bool ReplaceFile(const char* from, const char* to) {
  return ::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

// The TRUE makes the copy fail when the target exists.
bool CopyNewFile(const char* from, const char* to) { return ::CopyFileA(from, to, TRUE) != 0; }

bool GetFileSize(const char* path, uint64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // The size comes from the directory data, without opening the file. Its two halves are joined to
  // 64 bits: high 1 and low 5 make 4294967301.
  if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
  *size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) *size = 0;
  return true;
}

FILE* OpenFile(const char* path, const char* mode) {
  // Windows refuses to open a read-only file for writing. Wine leaves that
  // to the Unix permissions, which a root user passes, so the rule is kept
  // here for both.
  if (path && mode && (mode[0] == 'w' || mode[0] == 'a' || std::strchr(mode, '+'))) {
    const DWORD attributes = ::GetFileAttributesA(path);
    // A path that does not exist passes, so that the open can create it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      ::SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  return std::fopen(path, mode);
}

// The file is opened in text mode, so the C runtime turns CR LF into LF and the result can be
// shorter than the file. On any failure out is left empty, never half filled.
bool ReadTextFile(const char* path, std::string* out) {
  out->clear();
  FILE* file = std::fopen(path, "r");
  if (!file) return false;
  char chunk[16384];
  bool ok = true;
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    // The text is kept below 2147483647 bytes, so its length fits a signed 32-bit integer.
    if (out->size() + got >= 0x7FFFFFFFu) {
      ok = false;
      ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      break;
    }
    try {
      out->append(chunk, got);
    } catch (const std::bad_alloc&) {
      ok = false;
      ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      break;
    }
  }
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
  if (ok && std::ferror(file)) {
    ok = false;
    ::SetLastError(ERROR_GEN_FAILURE);
  }
  std::fclose(file);
  if (!ok) out->clear();
  return ok;
}

struct SubfolderFiles::State {
  std::string folder;
};

SubfolderFiles::SubfolderFiles(const std::string& folder) : state_(new State{folder}) {}

SubfolderFiles::~SubfolderFiles() { delete state_; }

// When this returns false, isFile tells the two cases apart: false means that there is no such
// file, true that it is there but could not be read.
bool SubfolderFiles::ReadText(const std::string& subfolder, const char* name, std::string* out, bool* isFile) {
  out->clear();
  // No separator goes between the folder and the subfolder, so one of them has to bring it:
  // "C:\a\" with "b" and "c.txt" gives "C:\a\b\c.txt".
  const std::string full = state_->folder + subfolder + "\\" + name;
  uint32_t attributes = 0;
  *isFile = GetAttributes(full.c_str(), &attributes) && (attributes & kAttrFolder) == 0;
  if (!*isFile) return false;
  return ReadTextFile(full.c_str(), out);
}

bool AppendTextFile(const char* path, const char* text, size_t size, uint64_t restartAbove) {
  FILE* file = OpenFile(path, "a");
  if (!file) return false;
  // The size is asked of the open file, so the path is looked up once.
  long end = -1;
  // A stream opened for appending need not start out positioned at the end, so it is moved there
  // before its position is taken as the size.
  if (std::fseek(file, 0, SEEK_END) == 0) end = std::ftell(file);
  // With a limit of 1000, a file of 1000 bytes is appended to and one of 1001 is deleted and begun
  // again. If the size cannot be read, end stays -1 and the text is simply appended.
  if (end > 0 && static_cast<uint64_t>(end) > restartAbove) {
    // The file is closed first, because Windows would refuse to delete it while this stream holds
    // it open.
    std::fclose(file);
    DeleteFile(path);
    file = OpenFile(path, "a");
    if (!file) return false;
  }
  const bool written = size == 0 || std::fwrite(text, 1, size, file) == size;
  // fclose comes first in the expression so that it runs even after a failed write. Its result
  // counts because buffered text may reach the disk only then.
  return std::fclose(file) == 0 && written;
}

std::string WindowsFolder() { return FromBuffer(WindowsDirectory); }

std::string TempFolder() { return FromBuffer(::GetTempPathA); }

bool GetDiskSpace(const char* root, DiskSpace* out) {
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!::GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) return false;
  out->sectorsPerCluster = sectorsPerCluster;
  out->bytesPerSector = bytesPerSector;
  out->freeClusters = freeClusters;
  out->totalClusters = totalClusters;
  return true;
}

// This is the thread's last error, so it has to be read before another call replaces it.
uint32_t LastError() { return ::GetLastError(); }

// ---- FolderSearch ------------------------------------------------------------

struct FolderSearch::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA data;
  std::string name;
  uint32_t attributes = 0;
  uint64_t size = 0;

  // Copies the current entry out of the find data in the platform's terms; First and Next call it
  // only after a successful find.
  void Take() {
    name = data.cFileName;
    attributes = Normalize(data.dwFileAttributes);
    size = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
               ? 0
               : (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
};

FolderSearch::FolderSearch() : state_(nullptr) {}

FolderSearch::~FolderSearch() { Close(); }

bool FolderSearch::First(const char* pattern) {
  Close();
  auto state = new State;
  state->handle = ::FindFirstFileA(pattern, &state->data);
  if (state->handle == INVALID_HANDLE_VALUE) {
    // Freeing the state could change the last error, so it is saved and put back for the caller.
    const DWORD error = ::GetLastError();
    delete state;
    ::SetLastError(error);
    return false;
  }
  state->Take();
  state_ = state;
  return true;
}

bool FolderSearch::Next() {
  if (!state_) {
    ::SetLastError(ERROR_NO_MORE_FILES);
    return false;
  }
  // At the end of the listing the search stays open and the last entry's name, attributes and size
  // remain readable.
  if (!::FindNextFileA(state_->handle, &state_->data)) return false;
  state_->Take();
  return true;
}

void FolderSearch::Close() {
  if (!state_) return;
  // Closing keeps the last error, so a caller can still learn why a search ended after closing it.
  const DWORD error = ::GetLastError();
  ::FindClose(state_->handle);
  delete state_;
  state_ = nullptr;
  ::SetLastError(error);
}

bool FolderSearch::open() const { return state_ != nullptr; }

const std::string& FolderSearch::name() const {
  // The function returns a reference, so without an open search it needs an empty string that
  // outlives the call.
  static const std::string kNone;
  return state_ ? state_->name : kNone;
}

uint32_t FolderSearch::attributes() const { return state_ ? state_->attributes : 0; }

uint64_t FolderSearch::size() const { return state_ ? state_->size : 0; }

bool FolderSearch::isFolder() const { return (attributes() & kAttrFolder) != 0; }

bool FolderSearch::isHidden() const { return (attributes() & kAttrHidden) != 0; }

}  // namespace platform
