// OpenFile: C runtime modes on a mapped path. Binary mode is the plain
// file; text mode is a glibc cookie stream that writes "\n" as "\r\n" and
// reads "\r\n" back as "\n" (a lone "\r" stays, Ctrl-Z ends input), with
// every offset a physical one, as the Windows C runtime does.
//
// The cookie buffers raw bytes for reading itself and remembers, for the
// chunk of converted bytes stdio holds, which of them were pairs: stdio
// counts each byte it holds as one file byte when it works out an offset,
// so the cookie tells it the offset that makes its arithmetic come out
// physical. A stream that only reads has a stdio buffer of its own (and
// the cookie steers stdio's seek shortcut, see TextRead); one that writes
// is unbuffered on the stdio side, so writes go to the file at once and
// fflush has nothing to push.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/posix/posix_internal.h"

namespace platform {

using namespace posix;

namespace {

constexpr char kCtrlZ = 0x1A;

struct OpenMode {
  char kind = 0;  // 'r', 'w' or 'a'
  bool update = false;
  bool binary = false;
};

// "r", "w" or "a", then any of "+", "b" and "t".
bool ParseMode(const char* mode, OpenMode* out) {
  if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
  out->kind = mode[0];
  for (const char* p = mode + 1; *p; ++p) {
    switch (*p) {
      case '+': out->update = true; break;
      case 'b': out->binary = true; break;
      case 't': break;
      default: return false;
    }
  }
  return true;
}

int OpenFlags(const OpenMode& mode) {
  int flags = O_CLOEXEC;
  switch (mode.kind) {
    case 'r': flags |= mode.update ? O_RDWR : O_RDONLY; break;
    case 'w': flags |= (mode.update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    default: flags |= (mode.update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
  }
  return flags;
}

// The most converted bytes one read hands to stdio, and the size of the
// stdio buffer of a read-only text stream.
constexpr size_t kChunk = 4096;

struct TextFile {
  int fd = -1;
  FILE* stream = nullptr;
  // Raw bytes read from the file and not yet converted: [begin, end).
  char raw[kChunk];
  size_t begin = 0;
  size_t end = 0;
  // The physical offset of raw[begin], the next byte to convert.
  off_t position = 0;
  // The chunk last handed to stdio: the physical offset of its first byte,
  // its length, and (in ascending order) the indexes of its "\n"s that were
  // made from a "\r\n" pair, two file bytes each.
  off_t chunkStart = 0;
  size_t chunkLength = 0;
  uint16_t pairAt[kChunk];
  size_t pairs = 0;
  // A read-only stream's stdio buffer, and whether stdio's own seek is
  // between its two halves (see TextRead).
  bool buffered = false;
  bool seekHalfway = false;
  char stdioBuffer[kChunk];

  // Puts the descriptor back at the next byte to convert, after read-ahead.
  void DropReadAhead() {
    if (begin != end) lseek(fd, position, SEEK_SET);
    begin = end = 0;
  }

  // Starts afresh at physical offset `at` (after a seek or a write).
  void Restart(off_t at) {
    begin = end = 0;
    position = chunkStart = at;
    chunkLength = pairs = 0;
    seekHalfway = false;
  }

  // Reads more raw bytes after the unconverted ones; false at the end or
  // on error.
  bool Fill() {
    if (begin > 0) {
      std::memmove(raw, raw + begin, end - begin);
      end -= begin;
      begin = 0;
    }
    for (;;) {
      const ssize_t got = read(fd, raw + end, sizeof raw - end);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      end += static_cast<size_t>(got);
      return true;
    }
  }

  // Bytes of the last chunk that stdio holds and has not handed out (its
  // buffer, less what ungetc put back beyond it).
  size_t Pending() const {
    if (!stream || stream->_IO_read_ptr >= stream->_IO_read_end) return 0;
    const auto pending = static_cast<size_t>(stream->_IO_read_end - stream->_IO_read_ptr);
    return pending < chunkLength ? pending : chunkLength;
  }

  // What stdio must be told is the physical offset of the end of its
  // buffer: stdio subtracts its pending bytes from this itself, counting
  // each as one file byte, while a "\n" made from "\r\n" was two. So this
  // is the physical offset of the next byte stdio hands out plus the
  // number of bytes it holds.
  off_t StdioBase() const {
    const size_t pending = Pending();
    const size_t handedOut = chunkLength - pending;
    size_t pairsBefore = 0;
    while (pairsBefore < pairs && pairAt[pairsBefore] < handedOut) ++pairsBefore;
    return chunkStart + static_cast<off_t>(handedOut + pairsBefore + pending);
  }
};

// stdio refills its buffer with a read of the whole buffer, made empty
// just before. Its fseek to an absolute offset instead seeks to the block
// boundary below and reads the rest of the way, counting converted bytes
// as file bytes: such a read (shorter than the buffer, or with the buffer
// still full) gets nothing, and stdio then seeks the rest of the way
// relative to the boundary, which TextSeek counts in file bytes.
bool IsSeekHalf(const TextFile& f, size_t size) {
  return f.buffered &&
         (size < kChunk || (f.stream && f.stream->_IO_read_base != f.stream->_IO_read_end));
}

ssize_t TextRead(void* cookie, char* buffer, size_t size) {
  auto* f = static_cast<TextFile*>(cookie);
  if (IsSeekHalf(*f, size)) {
    f->seekHalfway = true;
    return 0;
  }
  if (size > kChunk) size = kChunk;
  f->chunkStart = f->position;
  f->pairs = 0;
  size_t out = 0;
  while (out < size) {
    if (f->begin == f->end && (out > 0 || !f->Fill())) break;
    const char c = f->raw[f->begin];
    if (c == kCtrlZ) break;  // stays unread: every later read ends here too
    if (c == '\r') {
      if (f->begin + 1 == f->end && !f->Fill()) {
        // A "\r" that ends the file stays.
        buffer[out++] = '\r';
        ++f->begin;
        ++f->position;
        continue;
      }
      if (f->raw[f->begin + 1] == '\n') {
        f->pairAt[f->pairs++] = static_cast<uint16_t>(out);
        buffer[out++] = '\n';
        f->begin += 2;
        f->position += 2;
        continue;
      }
    }
    buffer[out++] = c;
    ++f->begin;
    ++f->position;
  }
  f->chunkLength = out;
  return static_cast<ssize_t>(out);
}

ssize_t TextWrite(void* cookie, const char* buffer, size_t size) {
  auto* f = static_cast<TextFile*>(cookie);
  f->DropReadAhead();
  // The whole text converted, then written at once.
  std::string converted;
  converted.reserve(size + size / 8 + 1);
  for (const char *at = buffer, *end = buffer + size; at < end;) {
    const auto* line = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
    if (!line) {
      converted.append(at, static_cast<size_t>(end - at));
      break;
    }
    converted.append(at, static_cast<size_t>(line - at));
    converted += "\r\n";
    at = line + 1;
  }
  size_t done = 0;
  while (done < converted.size()) {
    const ssize_t put = write(f->fd, converted.data() + done, converted.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  // Appending writes land at the end, wherever the stream stood.
  const off_t at = lseek(f->fd, 0, SEEK_CUR);
  f->Restart(at < 0 ? 0 : at);
  if (done == converted.size()) return static_cast<ssize_t>(size);
  // The bytes of `buffer` whose conversion reached the file.
  size_t consumed = 0;
  for (size_t written = 0; consumed < size; ++consumed) {
    written += buffer[consumed] == '\n' ? 2 : 1;
    if (written > done) break;
  }
  return static_cast<ssize_t>(consumed);
}

int TextSeek(void* cookie, off64_t* offset, int whence) {
  auto* f = static_cast<TextFile*>(cookie);
  off_t target;
  if (whence == SEEK_CUR && *offset == 0) {
    // ftell: report the position and leave everything where it is.
    *offset = f->seekHalfway ? f->position : f->StdioBase();
    return 0;
  }
  switch (whence) {
    case SEEK_SET: target = *offset; break;
    case SEEK_CUR: target = (f->seekHalfway ? f->position : f->StdioBase()) + *offset; break;
    case SEEK_END: target = lseek(f->fd, 0, SEEK_END) + *offset; break;
    default: errno = EINVAL; return -1;
  }
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  if (lseek(f->fd, target, SEEK_SET) < 0) return -1;
  f->Restart(target);
  *offset = target;
  return 0;
}

int TextClose(void* cookie) {
  auto* f = static_cast<TextFile*>(cookie);
  const int result = close(f->fd);
  delete f;
  return result;
}

// The text of `raw` (its `length` bytes) as the text stream reads it,
// converted where it lies: "\r\n" as "\n", a lone "\r" kept, nothing from
// a Ctrl-Z on. The converted length.
size_t ConvertText(char* raw, size_t length) {
  if (const auto* ctrlZ = static_cast<const char*>(std::memchr(raw, kCtrlZ, length))) {
    length = static_cast<size_t>(ctrlZ - raw);
  }
  char* const end = raw + length;
  auto* from = static_cast<char*>(std::memchr(raw, '\r', length));
  if (!from) return length;
  char* to = from;
  while (from < end) {
    // From a "\r": a pair becomes its "\n", a lone one stays.
    if (from + 1 < end && from[1] == '\n') ++from;
    *to++ = *from++;
    auto* next = static_cast<char*>(std::memchr(from, '\r', static_cast<size_t>(end - from)));
    const size_t run = static_cast<size_t>((next ? next : end) - from);
    std::memmove(to, from, run);
    to += run;
    from += run;
  }
  return static_cast<size_t>(to - raw);
}

// Reads the open file `fd`, whose fstat is `st`, whole into `out`,
// converted; false with the last error set.
bool ReadOpenText(int fd, const struct stat& st, std::string* out) {
  if (S_ISDIR(st.st_mode)) {
    posix::SetLastError(kErrAccessDenied);
    return false;
  }
  if (st.st_size >= INT32_MAX) {
    posix::SetLastError(kErrNotEnoughMemory);
    return false;
  }
  // One byte more than the file holds: a read that fills it all says the
  // file grew, and reading goes on to the end.
  size_t have = 0;
  size_t room = static_cast<size_t>(st.st_size) + 1;
  out->resize(room);
  for (;;) {
    const ssize_t got = read(fd, &(*out)[have], room - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      posix::SetLastError(ErrorFromErrno(errno));
      return false;
    }
    have += static_cast<size_t>(got);
    if (have < room) {
      // A regular file gives all it holds up to the room asked for, so a
      // short read is its end; anything else is read until it gives none.
      if (got == 0 || S_ISREG(st.st_mode)) break;
      continue;
    }
    if (room >= INT32_MAX) {
      posix::SetLastError(kErrNotEnoughMemory);
      return false;
    }
    room = room * 2 < static_cast<size_t>(INT32_MAX) ? room * 2 : static_cast<size_t>(INT32_MAX);
    out->resize(room);
  }
  out->resize(ConvertText(&(*out)[0], have));
  return true;
}

bool ReadOpenTextSafely(int fd, const struct stat& st, std::string* out) {
  try {
    return ReadOpenText(fd, st, out);
  } catch (const std::bad_alloc&) {
    posix::SetLastError(kErrNotEnoughMemory);
    return false;
  }
}

// The longest Windows path.
constexpr size_t kMaxPathLength = 260;

// Whether a name stands in a Windows path as it is written: not empty, no
// separator, no character Windows refuses in a name, and no dot or blank
// at its end (which Windows would drop; "." and ".." end in one too).
bool IsPlainName(const char* name, size_t length) {
  if (length == 0 || name[length - 1] == '.' || name[length - 1] == ' ') return false;
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == '\\' || c == '/' || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' ||
        c == '*') {
      return false;
    }
  }
  return true;
}

}  // namespace

FILE* OpenFile(const char* path, const char* mode) {
  OpenMode m;
  if (!ParseMode(mode, &m)) {
    posix::SetLastError(kErrInvalidParameter);
    return nullptr;
  }
  Resolved r;
  const bool ok = m.kind == 'r' ? ResolveExisting(path, &r) : ResolveForCreate(path, &r);
  if (!ok) return nullptr;
  const bool writes = m.kind != 'r' || m.update;
  if (r.isRoot || (r.exists && S_ISDIR(r.st.st_mode)) ||
      (writes && r.exists && (r.st.st_mode & S_IWUSR) == 0)) {
    // Folders do not open as files; read-only files do not open for writing.
    posix::SetLastError(kErrAccessDenied);
    return nullptr;
  }
  const int fd = open(r.native.c_str(), OpenFlags(m), 0666);
  if (fd < 0) {
    posix::SetLastError(ErrorFromErrno(errno, m.kind == 'r' ? kErrFileNotFound : kErrPathNotFound));
    return nullptr;
  }

  char stdioMode[4] = {m.kind, 0, 0, 0};
  if (m.update) stdioMode[1] = '+';
  if (m.binary) {
    FILE* stream = fdopen(fd, stdioMode);
    if (!stream) {
      posix::SetLastError(ErrorFromErrno(errno));
      close(fd);
    }
    return stream;
  }

  auto* text = new TextFile;
  text->fd = fd;
  const cookie_io_functions_t io = {TextRead, TextWrite, TextSeek, TextClose};
  FILE* stream = fopencookie(text, stdioMode, io);
  if (!stream) {
    posix::SetLastError(kErrNotEnoughMemory);
    close(fd);
    delete text;
    return nullptr;
  }
  text->stream = stream;
  // A stream that only reads is buffered like any other: stdio asks for a
  // whole chunk at a time. One that writes stays unbuffered, so that every
  // write reaches the file at once and ftell counts each "\n" written as
  // the two bytes it became.
  if (m.kind == 'r' && !m.update) {
    text->buffered = true;
    setvbuf(stream, text->stdioBuffer, _IOFBF, kChunk);
  } else {
    setvbuf(stream, nullptr, _IONBF, 0);
  }
  return stream;
}

bool ReadTextFile(const char* path, std::string* out) {
  out->clear();
  WindowsPath parsed;
  if (!ParseWindowsPath(path, &parsed)) return false;
  // The common case, every name spelled as on disk: the file opens at its
  // exact path, with no look-up before.
  int fd = -1;
  if (!parsed.names.empty() && !parsed.trailingSeparator) {
    fd = open(NativePath(parsed).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT && errno != ENOTDIR) {
      posix::SetLastError(ErrorFromErrno(errno));
      return false;
    }
  }
  if (fd < 0) {
    // Another spelling, or nothing there: as OpenFile finds it.
    Resolved r;
    if (!ResolveParsed(parsed, true, &r)) return false;
    if (r.isRoot || S_ISDIR(r.st.st_mode)) {
      posix::SetLastError(kErrAccessDenied);
      return false;
    }
    fd = open(r.native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      posix::SetLastError(ErrorFromErrno(errno));
      return false;
    }
  }
  bool read = false;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    posix::SetLastError(ErrorFromErrno(errno));
  } else {
    read = ReadOpenTextSafely(fd, st, out);
  }
  close(fd);
  if (!read) out->clear();
  return read;
}

// ---- SubfolderFiles ----------------------------------------------------------

struct SubfolderFiles::State {
  std::string folder;  // the Windows path, ending in a backslash
  std::string native;  // the folder's native path; empty when it did not resolve
  std::string path;    // the native path of the file being read
};

SubfolderFiles::SubfolderFiles(const std::string& folder) : state_(new State) {
  state_->folder = folder;
  WindowsPath parsed;
  Resolved r;
  if (ParseWindowsPath(folder.c_str(), &parsed) && ResolveParsed(parsed, true, &r) && r.exists &&
      S_ISDIR(r.st.st_mode)) {
    state_->native = std::move(r.native);
  }
}

SubfolderFiles::~SubfolderFiles() { delete state_; }

bool SubfolderFiles::ReadText(const std::string& subfolder, const char* name, std::string* out, bool* isFile) {
  out->clear();
  State& s = *state_;
  const size_t nameLength = std::strlen(name);
  // The file opens below the folder's native path when its full Windows
  // path would come to the same names: two plain names and a length
  // Windows takes.
  if (!s.native.empty() && IsPlainName(subfolder.data(), subfolder.size()) && IsPlainName(name, nameLength) &&
      s.folder.size() + subfolder.size() + 1 + nameLength <= kMaxPathLength) {
    s.path.assign(s.native);
    s.path += '/';
    AppendUtf8Name(subfolder, &s.path);
    s.path += '/';
    AppendUtf8Name(std::string(name, nameLength), &s.path);
    const int fd = open(s.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      struct stat st;
      if (fstat(fd, &st) == 0) {
        *isFile = !S_ISDIR(st.st_mode);
        const bool read = *isFile ? ReadOpenTextSafely(fd, st, out) : false;
        if (!*isFile) posix::SetLastError(kErrAccessDenied);
        close(fd);
        if (!read) out->clear();
        return read;
      }
      close(fd);
    }
    // Another spelling, nothing there, or refused: as the full path goes.
  }
  const std::string full = s.folder + subfolder + "\\" + name;
  uint32_t attributes = 0;
  *isFile = GetAttributes(full.c_str(), &attributes) && (attributes & kAttrFolder) == 0;
  if (!*isFile) return false;
  return ReadTextFile(full.c_str(), out);
}

namespace {

// Opens the native file `native` for appending, with its mode and size in
// `st`; a read-only file is refused as OpenFile refuses it (EACCES, which
// a privileged user would otherwise pass). -1 with errno set.
int OpenForAppend(const std::string& native, int flags, struct stat* st) {
  const int fd = open(native.c_str(), flags | O_WRONLY | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (!BasicStat(fd, "", AT_EMPTY_PATH, st) || (st->st_mode & S_IWUSR) == 0) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

// Writes all of `size` bytes; false with the last error set.
bool WriteAll(int fd, const char* bytes, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t put = write(fd, bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      posix::SetLastError(put < 0 ? ErrorFromErrno(errno) : kErrDiskFull);
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

bool AppendTextFile(const char* path, const char* text, size_t size, uint64_t restartAbove) {
  WindowsPath parsed;
  if (!ParseWindowsPath(path, &parsed)) return false;
  // The common case, every name spelled as on disk: the file opens at its
  // exact path. Anything else (another spelling, a new file, a folder on
  // the way missing) is resolved as OpenFile resolves it.
  std::string native;
  std::string fresh;  // where a file started anew goes
  int fd = -1;
  struct stat st;
  if (!parsed.names.empty() && !parsed.trailingSeparator) {
    native = NativePath(parsed);
    fd = OpenForAppend(native, 0, &st);
    if (fd < 0 && errno != ENOENT && errno != ENOTDIR) {
      posix::SetLastError(ErrorFromErrno(errno));
      return false;
    }
    fresh = native;
  }
  if (fd < 0) {
    Resolved r;
    if (!ResolveParsed(parsed, false, &r)) return false;
    if (r.isRoot || (r.exists && (S_ISDIR(r.st.st_mode) || (r.st.st_mode & S_IWUSR) == 0))) {
      posix::SetLastError(kErrAccessDenied);
      return false;
    }
    native = r.native;
    fresh = r.nativeParent + "/" + Cp1252ToUtf8(r.name);
    fd = OpenForAppend(native, O_CREAT, &st);
  }
  if (fd >= 0 && static_cast<uint64_t>(st.st_size) > restartAbove) {
    close(fd);
    unlink(native.c_str());
    fd = OpenForAppend(fresh, O_CREAT, &st);
  }
  if (fd < 0) {
    posix::SetLastError(ErrorFromErrno(errno, kErrPathNotFound));
    return false;
  }

  // The text with each "\n" as "\r\n", written at once: a line of the
  // usual length is converted on the stack.
  const char* const end = text + size;
  size_t pairs = 0;
  for (const char* at = text; at < end; ++pairs) {
    at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
    if (!at) break;
    ++at;
  }
  // A longer text gets a buffer of its own, left unfilled: the loop below
  // writes each of its bytes.
  char small[1024];
  std::unique_ptr<char[]> large;
  char* converted = small;
  if (size + pairs > sizeof small) {
    large.reset(new char[size + pairs]);
    converted = large.get();
  }
  char* to = converted;
  for (const char* at = text; at < end;) {
    const auto* line = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
    const size_t run = static_cast<size_t>((line ? line : end) - at);
    std::memcpy(to, at, run);
    to += run;
    at += run;
    if (!line) break;
    *to++ = '\r';
    *to++ = '\n';
    ++at;
  }
  const bool written = WriteAll(fd, converted, size + pairs);
  if (close(fd) != 0 && written) {
    posix::SetLastError(ErrorFromErrno(errno));
    return false;
  }
  return written;
}

}  // namespace platform
