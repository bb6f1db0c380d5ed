// Files and folders with Windows semantics on the Linux file system.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/posix/posix_internal.h"

namespace platform {

using namespace posix;

namespace {

bool Fail(uint32_t error) {
  posix::SetLastError(error);
  return false;
}

bool FailErrno(uint32_t notFound = kErrFileNotFound) { return Fail(ErrorFromErrno(errno, notFound)); }

bool IsFolder(const struct stat& st) { return S_ISDIR(st.st_mode); }

// Copies the bytes of one open file to another.
bool CopyBytes(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = read(from, buffer.data(), buffer.size());
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(to, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += put;
    }
  }
}

// Windows wildcard matching on case-folded names: "*" any run, "?" one
// character.
bool WildcardMatch(const std::string& pattern, const std::string& name) {
  size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The weight of each Windows-1252 byte in the listing order: the Unicode
// code point of its upper-case form (every one fits 16 bits).
const uint16_t* ListingWeights() {
  static const std::array<uint16_t, 256> weights = [] {
    std::array<uint16_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
      table[static_cast<size_t>(c)] = static_cast<uint16_t>(Cp1252ToUnicode(Cp1252Upper(static_cast<unsigned char>(c))));
    }
    return table;
  }();
  return weights.data();
}

// Whether `a` comes before `b` in a listing: their upper-case forms
// compared as Unicode code points, the order NTFS keeps a folder's
// entries in, then (for names that differ only in case) the names byte
// for byte.
bool ListedBefore(const std::string& a, const std::string& b) {
  const uint16_t* weights = ListingWeights();
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const uint16_t x = weights[static_cast<unsigned char>(a[i])];
    const uint16_t y = weights[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

bool GetAttributes(const char* path, uint32_t* attributes) {
  WindowsPath parsed;
  if (!ParseWindowsPath(path, &parsed)) return false;
  // The common case, every name spelled as on disk: the entry is asked
  // for its mode alone.
  bool exactMissing = false;
  if (!parsed.names.empty()) {
    struct stat st;
    if (BasicStat(AT_FDCWD, NativePath(parsed).c_str(), 0, &st)) {
      if (parsed.trailingSeparator && !IsFolder(st)) return Fail(kErrPathNotFound);
      *attributes = AttributesOf(parsed.names.back(), st);
      return true;
    }
    exactMissing = true;
  }
  Resolved r;
  if (!ResolveParsed(parsed, true, &r, exactMissing)) return false;
  *attributes = r.isRoot ? kAttrFolder : AttributesOf(r.name, r.st);
  return true;
}

bool Exists(const char* path) {
  uint32_t attributes = 0;
  return GetAttributes(path, &attributes);
}

bool CreateFolder(const char* path) {
  Resolved r;
  if (!ResolveForCreate(path, &r)) return false;
  if (r.exists || r.isRoot) return Fail(kErrAlreadyExists);
  if (mkdir(r.native.c_str(), 0777) != 0) return FailErrno(kErrPathNotFound);
  return true;
}

bool RemoveFolder(const char* path) {
  Resolved r;
  if (!ResolveExisting(path, &r)) return false;
  if (r.isRoot) return Fail(kErrAccessDenied);
  if (!IsFolder(r.st)) return Fail(kErrDirectory);
  if (rmdir(r.native.c_str()) != 0) {
    return Fail(errno == EEXIST || errno == ENOTEMPTY ? kErrDirNotEmpty : ErrorFromErrno(errno));
  }
  return true;
}

bool DeleteFile(const char* path) {
  Resolved r;
  if (!ResolveExisting(path, &r)) return false;
  // Windows refuses to delete folders and read-only files this way.
  if (r.isRoot || IsFolder(r.st) || (r.st.st_mode & S_IWUSR) == 0) return Fail(kErrAccessDenied);
  if (unlink(r.native.c_str()) != 0) return FailErrno();
  return true;
}

bool MoveEntry(const char* from, const char* to) {
  Resolved source, target;
  if (!ResolveExisting(from, &source)) return false;
  if (source.isRoot) return Fail(kErrAccessDenied);
  if (!ResolveForCreate(to, &target)) return false;
  if (target.isRoot) return Fail(kErrAlreadyExists);
  std::string destination = target.native;
  if (target.exists) {
    const bool sameEntry = target.st.st_dev == source.st.st_dev && target.st.st_ino == source.st.st_ino &&
                           target.nativeParent == source.nativeParent;
    if (!sameEntry) return Fail(kErrAlreadyExists);
    // A new spelling of the entry's own name: the entry takes it.
    destination = target.nativeParent + "/" + Cp1252ToUtf8(target.name);
    if (destination == source.native) return true;
  }
  if (renameat2(AT_FDCWD, source.native.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return FailErrno(kErrPathNotFound);
  // The file system may not know RENAME_NOREPLACE; the target was checked.
  struct stat st;
  if (lstat(destination.c_str(), &st) == 0) return Fail(kErrAlreadyExists);
  if (rename(source.native.c_str(), destination.c_str()) != 0) return FailErrno(kErrPathNotFound);
  return true;
}

bool ReplaceFile(const char* from, const char* to) {
  Resolved source, target;
  if (!ResolveExisting(from, &source)) return false;
  if (source.isRoot || IsFolder(source.st)) return Fail(kErrAccessDenied);
  if (!ResolveForCreate(to, &target)) return false;
  if (target.isRoot || (target.exists && IsFolder(target.st))) return Fail(kErrAccessDenied);
  // An existing target keeps its spelling; rename(2) replaces it atomically.
  if (target.native == source.native) return true;
  if (rename(source.native.c_str(), target.native.c_str()) != 0) return FailErrno(kErrPathNotFound);
  return true;
}

bool CopyNewFile(const char* from, const char* to) {
  Resolved source, target;
  if (!ResolveExisting(from, &source)) return false;
  if (source.isRoot || IsFolder(source.st)) return Fail(kErrAccessDenied);
  if (!ResolveForCreate(to, &target)) return false;
  if (target.isRoot) return Fail(kErrAccessDenied);
  if (target.exists) return Fail(kErrFileExists);

  const int in = open(source.native.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailErrno();
  const int out = open(target.native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, source.st.st_mode & 0777);
  if (out < 0) {
    const int err = errno;
    close(in);
    return Fail(err == EEXIST ? kErrFileExists : ErrorFromErrno(err, kErrPathNotFound));
  }
  bool ok = CopyBytes(in, out);
  int err = errno;
  if (ok) {
    // Like CopyFile, the copy keeps the source's last-write time.
    const struct timespec times[2] = {source.st.st_atim, source.st.st_mtim};
    futimens(out, times);
  }
  if (close(out) != 0 && ok) {
    ok = false;
    err = errno;
  }
  close(in);
  if (!ok) {
    unlink(target.native.c_str());
    return Fail(ErrorFromErrno(err));
  }
  return true;
}

bool GetFileSize(const char* path, uint64_t* size) {
  Resolved r;
  if (!ResolveExisting(path, &r)) return false;
  *size = (r.isRoot || IsFolder(r.st)) ? 0 : static_cast<uint64_t>(r.st.st_size);
  return true;
}

std::string WindowsFolder() { return "C:\\windows"; }

std::string TempFolder() { return "C:\\windows\\temp\\"; }

bool GetDiskSpace(const char* root, DiskSpace* out) {
  if (!root) return Fail(kErrInvalidParameter);
  char drive = 'c';
  if (((root[0] >= 'A' && root[0] <= 'Z') || (root[0] >= 'a' && root[0] <= 'z')) && root[1] == ':') {
    drive = static_cast<char>(root[0] | 0x20);
  }
  std::string dir;
  if (!DriveFolder(drive, &dir)) return false;
  struct statvfs vfs;
  if (statvfs(dir.c_str(), &vfs) != 0) return FailErrno(kErrPathNotFound);
  const uint64_t blockSize = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  const uint64_t sectorsPerCluster = std::max<uint64_t>(1, blockSize / 512);
  const uint64_t clusterSize = sectorsPerCluster * 512;
  const auto clip = [](uint64_t v) { return static_cast<uint32_t>(std::min<uint64_t>(v, 0xFFFFFFFFu)); };
  out->bytesPerSector = 512;
  out->sectorsPerCluster = clip(sectorsPerCluster);
  out->freeClusters = clip(static_cast<uint64_t>(vfs.f_bavail) * blockSize / clusterSize);
  out->totalClusters = clip(static_cast<uint64_t>(vfs.f_blocks) * blockSize / clusterSize);
  return true;
}

uint32_t LastError() { return GetLastErrorValue(); }

// ---- FolderSearch ------------------------------------------------------------

struct FolderSearch::State {
  struct Entry {
    std::string name;
    std::string nativeName;  // empty for "." and ".."
    bool folder = false;
    // Attributes and size need a stat, which waits until someone asks:
    // a walk that only tells files from folders reads the listing alone.
    bool known = false;
    uint32_t attributes = 0;
    uint64_t size = 0;
  };
  std::string folder;  // native, for the stat of an entry
  std::vector<Entry> entries;
  size_t index = 0;

  Entry& Current() {
    Entry& entry = entries[index];
    if (!entry.known) {
      struct stat st;
      if (stat((folder + "/" + entry.nativeName).c_str(), &st) == 0) {
        entry.attributes = AttributesOf(entry.name, st);
        entry.size = IsFolder(st) ? 0 : static_cast<uint64_t>(st.st_size);
      } else {
        // Gone since the listing: report what the listing knew.
        entry.attributes = (entry.folder ? kAttrFolder : 0) | (entry.name[0] == '.' ? kAttrHidden : 0);
        if (entry.attributes == 0) entry.attributes = kAttrNormal;
      }
      entry.known = true;
    }
    return entry;
  }
};

FolderSearch::FolderSearch() : state_(nullptr) {}

FolderSearch::~FolderSearch() { Close(); }

bool FolderSearch::First(const char* pattern) {
  Close();
  WindowsPath parsed;
  if (!ParseWindowsPath(pattern, &parsed, true)) return false;
  std::string wanted = Cp1252UpperText(parsed.names.back());
  if (wanted == "*.*") wanted = "*";
  parsed.names.pop_back();
  parsed.trailingSeparator = !parsed.names.empty();

  Resolved folder;
  if (!ResolveParsed(parsed, true, &folder)) return Fail(kErrPathNotFound);
  if (!IsFolder(folder.st)) return Fail(kErrPathNotFound);

  // "*" matches every name: the listing is taken without matching.
  const bool everything = wanted == "*";
  DIR* d = opendir(folder.native.c_str());
  if (!d) return FailErrno(kErrPathNotFound);
  auto state = new State;
  state->folder = folder.native;
  while (const dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    State::Entry entry;
    // Names Windows-1252 cannot spell, or that hold a backslash, cannot be
    // reached through a Windows path and are not listed.
    if (!Utf8ToCp1252(e->d_name, &entry.name) || entry.name.find('\\') != std::string::npos) continue;
    if (!everything && !WildcardMatch(wanted, Cp1252UpperText(entry.name))) continue;
    if (e->d_type == DT_DIR || e->d_type == DT_REG) {
      entry.folder = e->d_type == DT_DIR;
    } else {
      // The listing does not say (or names a link): ask now.
      struct stat st;
      if (fstatat(dirfd(d), e->d_name, &st, 0) != 0) continue;
      entry.folder = IsFolder(st);
      entry.attributes = AttributesOf(entry.name, st);
      entry.size = entry.folder ? 0 : static_cast<uint64_t>(st.st_size);
      entry.known = true;
    }
    entry.nativeName = e->d_name;
    state->entries.push_back(std::move(entry));
  }
  closedir(d);
  std::sort(state->entries.begin(), state->entries.end(),
            [](const State::Entry& a, const State::Entry& b) { return ListedBefore(a.name, b.name); });
  if (!folder.isRoot) {
    std::vector<State::Entry> dots;
    for (const char* dot : {".", ".."}) {
      if (!WildcardMatch(wanted, dot)) continue;
      State::Entry entry;
      entry.name = dot;
      entry.folder = true;
      entry.known = true;
      entry.attributes = kAttrFolder;
      dots.push_back(std::move(entry));
    }
    state->entries.insert(state->entries.begin(), dots.begin(), dots.end());
  }
  if (state->entries.empty()) {
    delete state;
    return Fail(kErrFileNotFound);
  }
  state_ = state;
  return true;
}

bool FolderSearch::Next() {
  if (!state_ || state_->index + 1 >= state_->entries.size()) return Fail(kErrNoMoreFiles);
  ++state_->index;
  return true;
}

void FolderSearch::Close() {
  delete state_;
  state_ = nullptr;
}

bool FolderSearch::open() const { return state_ != nullptr; }

const std::string& FolderSearch::name() const {
  static const std::string kNone;
  return state_ ? state_->entries[state_->index].name : kNone;
}

uint32_t FolderSearch::attributes() const { return state_ ? state_->Current().attributes : 0; }

uint64_t FolderSearch::size() const { return state_ ? state_->Current().size : 0; }

bool FolderSearch::isFolder() const { return state_ && state_->entries[state_->index].folder; }

bool FolderSearch::isHidden() const {
  if (!state_) return false;
  // As AttributesOf says: a name beginning with "." ("." and ".." aside).
  const State::Entry& entry = state_->entries[state_->index];
  return !entry.nativeName.empty() && entry.name[0] == '.';
}

}  // namespace platform
