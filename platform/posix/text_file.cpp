// OpenFile: C runtime modes on a mapped path. Binary mode is the plain
// file; text mode is a glibc cookie stream that writes "\n" as "\r\n" and
// reads "\r\n" back as "\n" (a lone "\r" stays, Ctrl-Z ends input), with
// every offset a physical one, as the Windows C runtime does.
//
// The stream is unbuffered on the stdio side and the cookie buffers raw
// bytes for reading itself: stdio's own read-ahead and seek shortcuts count
// converted bytes as file bytes, which text mode cannot allow. Writes go to
// the file at once, so fflush has nothing to push.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

struct TextFile {
  int fd = -1;
  FILE* stream = nullptr;
  // Raw bytes read from the file and not yet handed out: [begin, end).
  char raw[4096];
  size_t begin = 0;
  size_t end = 0;
  // The last byte handed out was a "\n" made from "\r\n" (two file bytes).
  bool lastFromPair = false;

  void DropReadAhead() {
    if (begin != end) lseek(fd, -static_cast<off_t>(end - begin), SEEK_CUR);
    begin = end = 0;
  }

  // Reads more raw bytes after the unread ones; false at the end or on error.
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

  // Bytes stdio holds pushed back (ungetc) and has not handed out again.
  off_t Pending() const {
    return stream && stream->_IO_read_ptr < stream->_IO_read_end ? stream->_IO_read_end - stream->_IO_read_ptr : 0;
  }

  // What stdio takes for the physical offset of its next byte: it subtracts
  // its pending bytes from this itself, counting each as one file byte,
  // while a "\n" made from "\r\n" was two.
  off_t StdioBase() const {
    const off_t next = lseek(fd, 0, SEEK_CUR) - static_cast<off_t>(end - begin);
    return Pending() > 0 && lastFromPair ? next - 1 : next;
  }
};

ssize_t TextRead(void* cookie, char* buffer, size_t size) {
  auto* f = static_cast<TextFile*>(cookie);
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
        f->lastFromPair = false;
        continue;
      }
      if (f->raw[f->begin + 1] == '\n') {
        buffer[out++] = '\n';
        f->begin += 2;
        f->lastFromPair = true;
        continue;
      }
    }
    buffer[out++] = c;
    ++f->begin;
    f->lastFromPair = false;
  }
  return static_cast<ssize_t>(out);
}

ssize_t TextWrite(void* cookie, const char* buffer, size_t size) {
  auto* f = static_cast<TextFile*>(cookie);
  f->DropReadAhead();
  f->lastFromPair = false;
  char chunk[8192];
  size_t consumed = 0;
  while (consumed < size) {
    size_t length = 0;
    size_t taken = 0;
    while (consumed + taken < size && length + 2 <= sizeof chunk) {
      const char c = buffer[consumed + taken++];
      if (c == '\n') chunk[length++] = '\r';
      chunk[length++] = c;
    }
    for (size_t done = 0; done < length;) {
      const ssize_t put = write(f->fd, chunk + done, length - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return static_cast<ssize_t>(consumed);
      done += static_cast<size_t>(put);
    }
    consumed += taken;
  }
  return static_cast<ssize_t>(size);
}

int TextSeek(void* cookie, off64_t* offset, int whence) {
  auto* f = static_cast<TextFile*>(cookie);
  off_t target;
  if (whence == SEEK_CUR && *offset == 0) {
    // ftell: report the position and leave everything where it is.
    const off_t base = f->StdioBase();
    if (base < 0) return -1;
    *offset = base;
    return 0;
  }
  switch (whence) {
    case SEEK_SET: target = *offset; break;
    case SEEK_CUR:
      target = f->StdioBase() + *offset;
      break;
    case SEEK_END: target = lseek(f->fd, 0, SEEK_END) + *offset; break;
    default: errno = EINVAL; return -1;
  }
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  if (lseek(f->fd, target, SEEK_SET) < 0) return -1;
  f->begin = f->end = 0;
  f->lastFromPair = false;
  *offset = target;
  return 0;
}

int TextClose(void* cookie) {
  auto* f = static_cast<TextFile*>(cookie);
  const int result = close(f->fd);
  delete f;
  return result;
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
  setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

}  // namespace platform
