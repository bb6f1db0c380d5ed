// File replacement on the Linux file system: the temporary file is made
// with O_EXCL in the native folder the target resolves to, flushed with
// fsync, renamed over the target's existing spelling (rename(2) replaces
// it atomically), and the folder is flushed so that the rename itself
// survives a power loss.
#include "platform/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/named_objects.h"
#include "platform/posix/posix_internal.h"

namespace platform {

using namespace posix;

struct FileReplacement::Native {
  int fd = -1;
  std::string path;    // the temporary file, native
  std::string folder;  // its folder, native
};

namespace {

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename has happened whatever this says: a file system that cannot
  // flush a folder keeps the new file all the same.
  fsync(fd);
  close(fd);
}

}  // namespace

uint32_t FileReplacement::ProcessId() { return static_cast<uint32_t>(CurrentProcessId()); }

bool FileReplacement::Fail(uint32_t error) {
  error_ = error;
  posix::SetLastError(error);
  return false;
}

bool FileReplacement::Create() {
  Resolved r;
  if (!ResolveForCreate(temporary_.c_str(), &r)) return Fail(GetLastErrorValue());
  if (r.isRoot) return Fail(kErrAccessDenied);
  // Another spelling of the name counts as the name: Windows would open it.
  if (r.exists) return Fail(kErrFileExists);
  const int fd = open(r.native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    return Fail(errno == EEXIST ? kErrFileExists : ErrorFromErrno(errno, kErrPathNotFound));
  }
  native_ = new Native;
  native_->fd = fd;
  native_->path = r.native;
  native_->folder = r.nativeParent;
  return true;
}

bool FileReplacement::WriteOut(const char* bytes, size_t count) {
  for (size_t done = 0; done < count;) {
    const ssize_t put = write(native_->fd, bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return Fail(put < 0 ? ErrorFromErrno(errno) : kErrDiskFull);
    done += static_cast<size_t>(put);
  }
  return true;
}

bool FileReplacement::Sync() {
  const bool synced = fsync(native_->fd) == 0;
  const int syncError = errno;
  const bool closed = close(native_->fd) == 0;
  const int closeError = errno;
  native_->fd = -1;
  if (!synced) return Fail(ErrorFromErrno(syncError));
  if (!closed) return Fail(ErrorFromErrno(closeError));
  return true;
}

bool FileReplacement::Rename() {
  // The target is resolved now, not at Begin: an entry made meanwhile in
  // another spelling is the one replaced, and keeps its spelling.
  Resolved target;
  if (!ResolveForCreate(target_.c_str(), &target)) return Fail(GetLastErrorValue());
  if (target.isRoot || (target.exists && S_ISDIR(target.st.st_mode))) return Fail(kErrAccessDenied);
  if (rename(native_->path.c_str(), target.native.c_str()) != 0) {
    return Fail(ErrorFromErrno(errno, kErrPathNotFound));
  }
  SyncFolder(native_->folder);
  delete native_;
  native_ = nullptr;
  return true;
}

void FileReplacement::Remove() {
  if (native_->fd >= 0) close(native_->fd);
  unlink(native_->path.c_str());
  delete native_;
  native_ = nullptr;
}

}  // namespace platform
