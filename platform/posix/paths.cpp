// Windows paths on the Linux file system: the root, the drive folders and
// the case-insensitive resolution of each name.
#include "platform/posix/posix_internal.h"

#include <dirent.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/files.h"

namespace platform {
namespace posix {
namespace {

thread_local uint32_t tLastError = 0;

constexpr size_t kMaxPath = 260;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Characters Windows refuses in a name (besides the separators).
bool IsForbiddenInName(unsigned char c) {
  return c < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*';
}

// Windows drops the dots and blanks that end a name ("a." is "a").
std::string_view StripTrailingDotsAndBlanks(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) --end;
  return name.substr(0, end);
}

bool Fail(uint32_t error) {
  SetLastError(error);
  return false;
}

std::string NativeJoin(const std::string& dir, const std::string& nativeName) {
  return dir + "/" + nativeName;
}

}  // namespace

void SetLastError(uint32_t error) { tLastError = error; }

uint32_t GetLastErrorValue() { return tLastError; }

uint32_t ErrorFromErrno(int err, uint32_t notFound) {
  switch (err) {
    case ENOENT: return notFound;
    case ENOTDIR: return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kErrAccessDenied;
    case EEXIST: return kErrAlreadyExists;
    case ENOTEMPTY: return kErrDirNotEmpty;
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    case ENAMETOOLONG: return kErrFilenameTooLong;
    case EINVAL: return kErrInvalidParameter;
    case EXDEV: return kErrNotSameDevice;
    case EMFILE:
    case ENFILE: return kErrTooManyOpenFiles;
    case EBUSY:
    case ETXTBSY: return kErrSharingViolation;
    case ENOMEM: return kErrNotEnoughMemory;
    case EBADF: return kErrInvalidHandle;
    default: return kErrGenFailure;
  }
}

namespace {

// Appends the root to `out`, with room reserved for `more` bytes after it.
void AppendRootFolder(std::string* out, size_t more) {
  const size_t start = out->size();
  const char* env = std::getenv("KEM_ROOT");
  if (env && *env) {
    out->reserve(start + std::strlen(env) + more);
    out->append(env);
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : "/tmp";
    }
    constexpr char kBelowHome[] = "/.local/share/kem";
    out->reserve(start + std::strlen(home) + sizeof kBelowHome + more);
    out->append(home).append(kBelowHome);
  }
  while (out->size() > start + 1 && out->back() == '/') out->pop_back();
}

}  // namespace

std::string RootFolder() {
  std::string root;
  AppendRootFolder(&root, 0);
  return root;
}

bool MakeNativeFolders(const std::string& nativeDir) {
  if (nativeDir.empty()) return false;
  for (size_t pos = 1; pos <= nativeDir.size(); ++pos) {
    if (pos < nativeDir.size() && nativeDir[pos] != '/') continue;
    const std::string prefix = nativeDir.substr(0, pos);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
      SetLastError(ErrorFromErrno(errno, kErrPathNotFound));
      return false;
    }
  }
  struct stat st;
  if (stat(nativeDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fail(kErrPathNotFound);
  return true;
}

bool ParseWindowsPath(const char* path, WindowsPath* out, bool keepLastRaw) {
  if (!path || !*path) return Fail(kErrPathNotFound);
  const size_t length = std::strlen(path);
  if (length > kMaxPath) return Fail(kErrFilenameTooLong);

  WindowsPath parsed;
  const char* p = path;
  if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
    parsed.drive = static_cast<char>(p[0] | 0x20);
    p += 2;
  } else if (IsSeparator(p[0]) && IsSeparator(p[1])) {
    return Fail(kErrPathNotFound);  // network paths are not mapped
  }

  // Split at separators, keeping where the raw components lie in the path
  // (left uninitialized: only the first `count` are ever read).
  struct Piece {
    const char* start;
    size_t length;
  };
  Piece pieces[kMaxPath / 2 + 1];
  size_t count = 0;
  for (const char* start = p;;) {
    while (*p && !IsSeparator(*p)) ++p;
    if (p > start) pieces[count++] = {start, static_cast<size_t>(p - start)};
    if (!*p) {
      // A path that ends in a separator after a name names a folder.
      if (p == start && count > 0) parsed.trailingSeparator = true;
      break;
    }
    start = ++p;
  }

  parsed.names.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const bool last = i + 1 == count;
    const std::string_view component(pieces[i].start, pieces[i].length);
    if (last && keepLastRaw && !parsed.trailingSeparator) {
      // A pattern keeps its wildcards; "*." is "*" as for any name.
      parsed.names.emplace_back(component == "." || component == ".." ? component
                                                                       : StripTrailingDotsAndBlanks(component));
      break;
    }
    if (component == ".") continue;
    if (component == "..") {
      if (!parsed.names.empty()) parsed.names.pop_back();
      continue;
    }
    const std::string_view name = StripTrailingDotsAndBlanks(component);
    if (name.empty()) continue;
    for (const char c : name) {
      if (IsForbiddenInName(static_cast<unsigned char>(c))) return Fail(kErrInvalidName);
    }
    parsed.names.emplace_back(name);
  }
  // A pattern that ends in a separator (or is only a drive) is the empty
  // name, which matches nothing.
  if (keepLastRaw && (parsed.trailingSeparator || count == 0)) parsed.names.push_back(std::string());
  *out = std::move(parsed);
  return true;
}

std::string NativePath(const WindowsPath& path) {
  // A Windows-1252 character takes at most three bytes in UTF-8.
  size_t names = 0;
  for (const std::string& name : path.names) names += 1 + 3 * name.size();
  std::string full;
  AppendRootFolder(&full, 8 + names);
  full += "/drive_";
  full += path.drive;
  for (const std::string& name : path.names) {
    full += '/';
    AppendUtf8Name(name, &full);
  }
  return full;
}

bool DriveFolder(char drive, std::string* nativeDir) {
  std::string dir = RootFolder() + "/drive_" + drive;
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) return Fail(kErrPathNotFound);
  } else if (drive != 'c' || !MakeNativeFolders(dir)) {
    return Fail(kErrPathNotFound);
  } else {
    // A new drive C holds the Windows folder and its temporary folder, as
    // every Windows machine does; a folder removed later stays removed.
    MakeNativeFolders(dir + "/windows/temp");
  }
  *nativeDir = std::move(dir);
  return true;
}

namespace {

// FindEntry's case-insensitive scan, for a name whose exact spelling
// (`exact`, in UTF-8) is known to be missing.
bool ScanForEntry(const std::string& dir, const std::string& name, const std::string& exact, std::string* nativeName,
                  struct stat* st) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  const std::string folded = Cp1252UpperText(name);
  std::string best;
  while (const dirent* e = readdir(d)) {
    // The two cases of a Windows-1252 letter take the same number of UTF-8
    // bytes, so only names of the exact spelling's length can match.
    const size_t nameLength = std::strlen(e->d_name);
    if (nameLength != exact.size()) continue;
    std::string converted;
    if (!Utf8ToCp1252(e->d_name, &converted) || Cp1252UpperText(converted) != folded) continue;
    if (best.empty() || std::strcmp(e->d_name, best.c_str()) < 0) best = e->d_name;
  }
  closedir(d);
  if (best.empty() || stat(NativeJoin(dir, best).c_str(), st) != 0) {
    errno = ENOENT;
    return false;
  }
  *nativeName = best;
  return true;
}

}  // namespace

bool FindEntry(const std::string& dir, const std::string& name, std::string* nativeName, struct stat* st) {
  const std::string exact = Cp1252ToUtf8(name);
  if (stat(NativeJoin(dir, exact).c_str(), st) == 0) {
    *nativeName = exact;
    return true;
  }
  if (errno != ENOENT) return false;
  return ScanForEntry(dir, name, exact, nativeName, st);
}

bool ResolveParsed(const WindowsPath& path, bool mustExist, Resolved* out, bool exactMissing) {
  Resolved r;
  std::string dir;           // the folder of the last name, once found
  std::string missingExact;  // the last name's exact spelling, known to be missing there

  // The common case: every name spelled as on disk costs one stat.
  if (!path.names.empty()) {
    std::string full = NativePath(path);
    if (!exactMissing && stat(full.c_str(), &r.st) == 0) {
      if (path.trailingSeparator && !S_ISDIR(r.st.st_mode) && mustExist) return Fail(kErrPathNotFound);
      r.nativeParent.assign(full, 0, full.rfind('/'));
      r.native = std::move(full);
      r.name = path.names.back();
      r.exists = true;
      *out = std::move(r);
      return true;
    }
    // Next most common: a new entry in a folder spelled as on disk. One
    // stat finds the folder; only the last name needs the scan, which
    // looks for another case of it.
    const size_t slash = full.rfind('/');
    if ((exactMissing || errno == ENOENT) && path.names.size() > 1 && slash != std::string::npos) {
      struct stat parent;
      std::string folder(full, 0, slash);
      if (stat(folder.c_str(), &parent) == 0 && S_ISDIR(parent.st_mode)) {
        dir = std::move(folder);
        missingExact.assign(full, slash + 1);
      }
    }
  }

  if (dir.empty()) {
    if (!DriveFolder(path.drive, &dir)) return false;
    if (path.names.empty()) {
      r.native = dir;
      r.isRoot = true;
      r.exists = stat(dir.c_str(), &r.st) == 0;
      *out = std::move(r);
      return true;
    }
    for (size_t i = 0; i + 1 < path.names.size(); ++i) {
      std::string nativeName;
      struct stat st;
      if (!FindEntry(dir, path.names[i], &nativeName, &st)) {
        return Fail(errno == EACCES ? kErrAccessDenied : kErrPathNotFound);
      }
      if (!S_ISDIR(st.st_mode)) return Fail(kErrPathNotFound);
      dir = NativeJoin(dir, nativeName);
    }
  }

  r.nativeParent = dir;
  r.name = path.names.back();
  std::string nativeName;
  const bool found = missingExact.empty() ? FindEntry(dir, r.name, &nativeName, &r.st)
                                          : ScanForEntry(dir, r.name, missingExact, &nativeName, &r.st);
  if (found) {
    if (path.trailingSeparator && !S_ISDIR(r.st.st_mode) && mustExist) return Fail(kErrPathNotFound);
    r.native = NativeJoin(dir, nativeName);
    r.exists = true;
  } else {
    if (errno != ENOENT) return Fail(ErrorFromErrno(errno));
    if (mustExist) return Fail(kErrFileNotFound);
    r.native = NativeJoin(dir, Cp1252ToUtf8(r.name));
  }
  *out = std::move(r);
  return true;
}

bool ResolveExisting(const char* path, Resolved* out) {
  WindowsPath parsed;
  return ParseWindowsPath(path, &parsed) && ResolveParsed(parsed, true, out);
}

bool ResolveForCreate(const char* path, Resolved* out) {
  WindowsPath parsed;
  return ParseWindowsPath(path, &parsed) && ResolveParsed(parsed, false, out);
}

bool BasicStat(int dirfd, const char* path, int flags, struct stat* st) {
  struct statx sx;
  if (statx(dirfd, path, flags, STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_INO, &sx) != 0) {
    if (errno != ENOSYS) return false;
    return fstatat(dirfd, path, st, flags) == 0;
  }
  *st = {};
  st->st_mode = sx.stx_mode;
  st->st_size = static_cast<off_t>(sx.stx_size);
  st->st_ino = sx.stx_ino;
  st->st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  return true;
}

uint32_t AttributesOf(const std::string& cp1252Name, const struct stat& st) {
  uint32_t attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kAttrFolder;
  if (!cp1252Name.empty() && cp1252Name[0] == '.') attributes |= kAttrHidden;
  // As on Windows, read-only is a property of files; a folder never shows it.
  if (!S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  return attributes ? attributes : kAttrNormal;
}

}  // namespace posix
}  // namespace platform
