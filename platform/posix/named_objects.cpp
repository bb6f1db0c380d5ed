// Named objects as files under the root, kept alive by read locks.
#include "platform/posix/named_objects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/posix/posix_internal.h"

namespace platform {
namespace posix {

// A process's one view of an object file.
struct ObjectEntry {
  std::string path;
  int fd = -1;
  ino_t ino = 0;
  ObjectKind kind = ObjectKind::kMutex;
  uint64_t size = 0;                // a mapping's bytes, whole pages
  unsigned char* base = nullptr;    // the whole file, mapped
  size_t baseLength = 0;
  uint32_t handles = 0;             // while non-zero this process holds the read lock
  uint32_t views = 0;
  bool inTable = false;             // reachable by its path (not known to be dead)
  uint64_t lastUse = 0;
  // The root's count of removed object files, and its value when this
  // entry's file was last known to be in place.
  std::atomic<uint64_t>* removals = nullptr;
  uint64_t checkedAt = 0;
};

namespace {

constexpr uint32_t kObjectMagic = 0x4A424F4Bu;  // "KOBJ"
constexpr size_t kMaxFileName = 200;
constexpr int kCreateAttempts = 4;
// Entries without handles kept for reuse, and the largest mapping kept.
constexpr size_t kCachedEntries = 16;
constexpr uint64_t kLargestCached = 1u << 20;

bool Fail(uint32_t error) {
  SetLastError(error);
  return false;
}

bool FailErrno(int err) { return Fail(ErrorFromErrno(err)); }

// ---- Locks on byte 0 of an object file ---------------------------------------

bool SetLock(int fd, short type, bool wait) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  int rc;
  do {
    rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool ReadLock(int fd) { return SetLock(fd, F_RDLCK, true); }
bool Unlock(int fd) { return SetLock(fd, F_UNLCK, false); }
// Succeeds (taking the write lock, atomically converting a read lock this
// descriptor holds) only when no other descriptor holds a lock.
bool TryWriteLock(int fd) { return SetLock(fd, F_WRLCK, false); }

// Whether a descriptor other than `fd`'s holds a lock.
bool OthersHold(int fd) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

// ---- Names ---------------------------------------------------------------------

uint64_t Fnv1a(const std::string& text) {
  uint64_t hash = 1469598103934665603ull;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// A name as a safe file name: letters, digits, "-" and "_" stay, every
// other byte becomes %XX, so neither "/" nor ".." nor a leading dot can
// reach the path. A long result keeps a prefix and gains a hash of the
// whole name ("~" never comes out of the escaping); the header's copy of
// the name tells a collision apart.
std::string FileNameOf(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (const unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (out.size() > kMaxFileName) {
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a(name)));
    out = out.substr(0, kMaxFileName - 20) + hash;
  }
  return out;
}

bool CheckName(const char* name) {
  if (name == nullptr || *name == '\0') return Fail(kErrInvalidParameter);
  if (std::strlen(name) > kMaxObjectName) return Fail(kErrFilenameTooLong);
  return true;
}

uint64_t PageRound(uint32_t size) { return (static_cast<uint64_t>(size) + kPageSize - 1) / kPageSize * kPageSize; }

std::string ObjectsFolder() { return RootFolder() + "/objects"; }

// ---- The root-wide lock ------------------------------------------------------------

// One lock file per root, taken by every creation and slow open. The
// caller holds the process's table mutex, which orders its threads. The
// file's first page counts the object files removed in the root (always
// under this lock), so that a process can tell without a system call that
// a file it knows is still in place.
class RootLock {
 public:
  RootLock() {
    State& state = TheState();
    const std::string wanted = ObjectsFolder();
    struct stat st;
    if (state.fd >= 0 && (wanted != state.dir || fstat(state.fd, &st) != 0 || st.st_nlink == 0)) {
      // A root given up: its counter page stays mapped for the entries
      // that still point at it.
      close(state.fd);
      state.fd = -1;
      state.removals = nullptr;
    }
    if (state.fd < 0 && !OpenState(&state, wanted)) return;
    int rc;
    do {
      rc = flock(state.fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      SetLastError(ErrorFromErrno(errno));
      return;
    }
    fd_ = state.fd;
    removals_ = state.removals;
  }
  ~RootLock() {
    if (fd_ >= 0) flock(fd_, LOCK_UN);
  }
  RootLock(const RootLock&) = delete;
  RootLock& operator=(const RootLock&) = delete;

  bool locked() const { return fd_ >= 0; }
  std::atomic<uint64_t>* removals() const { return removals_; }

  // Closes the lock file (under the process's table mutex). The counter
  // page is unmapped only when no entry is left to read it.
  static void Close(bool unmap) {
    State& state = TheState();
    if (state.fd < 0) return;
    if (unmap) munmap(state.removals, kPageSize);
    close(state.fd);
    state.fd = -1;
    state.removals = nullptr;
    std::string().swap(state.dir);
  }

 private:
  struct State {
    std::string dir;
    int fd = -1;
    std::atomic<uint64_t>* removals = nullptr;
  };
  // Never destroyed: the library's end still reads it.
  static State& TheState() {
    static posix::LibraryObject<State> state;
    return state.Get();
  }
  static bool OpenState(State* state, const std::string& dir) {
    if (!MakeNativeFolders(dir)) return false;
    const int fd = open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return FailErrno(errno);
    struct stat st;
    // Growing the file is harmless when two processes do it at once.
    if (fstat(fd, &st) != 0 || (st.st_size < static_cast<off_t>(kPageSize) && ftruncate(fd, kPageSize) != 0)) {
      const int err = errno;
      close(fd);
      return FailErrno(err);
    }
    void* page = mmap(nullptr, kPageSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (page == MAP_FAILED) {
      const int err = errno;
      close(fd);
      return FailErrno(err);
    }
    static_assert(std::atomic<uint64_t>::is_always_lock_free, "a lock-free counter in shared memory");
    state->removals = static_cast<std::atomic<uint64_t>*>(page);
    state->fd = fd;
    state->dir = dir;
    return true;
  }

  int fd_ = -1;
  std::atomic<uint64_t>* removals_ = nullptr;
};

// ---- The process's entries ---------------------------------------------------------

struct Table {
  std::mutex mutex;
  std::unordered_map<std::string, ObjectEntry*> byPath;
  std::unordered_map<void*, ObjectEntry*> byView;
  uint64_t clock = 0;
};

// Never destroyed: views may outlive static destruction.
posix::LibraryObject<Table> gTable;

Table& TheTable() { return gTable.Get(); }

bool OwnedHere(const ObjectEntry* entry) {
  if (entry->kind != ObjectKind::kMutex || entry->base == nullptr) return false;
  const MutexState& state = reinterpret_cast<const ObjectHeader*>(entry->base)->mutexState;
  return state.depth > 0 && state.ownerPid == CurrentProcessId();
}

// Frees what nothing uses any more. A mutex that a thread of this process
// still owns stays mapped: the thread's robust list points into it, and
// the system marks it abandoned there when the thread ends.
void Release(Table& table, ObjectEntry* entry) {
  if (entry->handles > 0 || entry->views > 0 || entry->inTable) return;
  if (entry->fd >= 0) {
    close(entry->fd);
    entry->fd = -1;
  }
  if (OwnedHere(entry)) return;
  if (entry->base != nullptr) {
    if (entry->kind == ObjectKind::kMapping) table.byView.erase(entry->base + kDataOffset);
    munmap(entry->base, entry->baseLength);
  }
  delete entry;
}

// Takes an entry out of the path table (it is dead, or being evicted).
void Forget(Table& table, ObjectEntry* entry) {
  if (entry->inTable) {
    auto found = table.byPath.find(entry->path);
    if (found != table.byPath.end() && found->second == entry) table.byPath.erase(found);
    entry->inTable = false;
  }
  Release(table, entry);
}

// Keeps at most kCachedEntries entries without handles.
void Evict(Table& table) {
  size_t idle = 0;
  ObjectEntry* oldest = nullptr;
  for (auto& item : table.byPath) {
    ObjectEntry* entry = item.second;
    if (entry->handles != 0) continue;
    ++idle;
    if (oldest == nullptr || entry->lastUse < oldest->lastUse) oldest = entry;
  }
  if (idle > kCachedEntries && oldest != nullptr) Forget(table, oldest);
}

bool MapEntry(Table& table, ObjectEntry* entry) {
  entry->baseLength = static_cast<size_t>(kDataOffset + (entry->kind == ObjectKind::kMapping ? entry->size : 0));
  void* base = mmap(nullptr, entry->baseLength, PROT_READ | PROT_WRITE, MAP_SHARED, entry->fd, 0);
  if (base == MAP_FAILED) return FailErrno(errno);
  entry->base = static_cast<unsigned char*>(base);
  if (entry->kind == ObjectKind::kMapping) table.byView[entry->base + kDataOffset] = entry;
  return true;
}

bool InitMutex(MutexState* state, bool own) {
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0) return false;
  bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
            pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
            pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
            pthread_mutex_init(&state->mutex, &attr) == 0;
  pthread_mutexattr_destroy(&attr);
  if (ok && own) {
    ok = pthread_mutex_trylock(&state->mutex) == 0;
    if (ok) {
      state->ownerPid = CurrentProcessId();
      state->ownerTid = CurrentThreadId();
      state->depth = 1;
    }
  }
  return ok;
}

// Fills a new object's file, which the caller holds the write lock on.
bool InitEntry(Table& table, ObjectEntry* entry, const std::string& name, uint32_t size, bool ownNewMutex) {
  entry->size = entry->kind == ObjectKind::kMapping ? PageRound(size) : 0;
  if (ftruncate(entry->fd, static_cast<off_t>(kDataOffset + entry->size)) != 0) return FailErrno(errno);
  if (!MapEntry(table, entry)) return false;
  auto* header = reinterpret_cast<ObjectHeader*>(entry->base);
  header->kind = static_cast<uint32_t>(entry->kind);
  header->size = size;
  header->nameLength = static_cast<uint32_t>(name.size());
  std::memcpy(header->name, name.data(), name.size());
  if (entry->kind == ObjectKind::kMutex && !InitMutex(&header->mutexState, ownNewMutex)) return Fail(kErrGenFailure);
  // The magic last: a file without it was never finished.
  header->magic = kObjectMagic;
  return true;
}

// Checks a living object's file (read-locked by the caller) and maps it.
bool AdoptEntry(Table& table, ObjectEntry* entry, const std::string& name, ObjectKind kind, const struct stat& st) {
  ObjectHeader header;
  if (pread(entry->fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
      header.magic != kObjectMagic || header.nameLength != name.size() ||
      std::memcmp(header.name, name.data(), name.size()) != 0) {
    return Fail(kErrAccessDenied);
  }
  if (header.kind != static_cast<uint32_t>(kind)) return Fail(kErrInvalidHandle);
  entry->kind = kind;
  entry->size = kind == ObjectKind::kMapping ? PageRound(header.size) : 0;
  if (st.st_size < static_cast<off_t>(kDataOffset + entry->size)) return Fail(kErrAccessDenied);
  return MapEntry(table, entry);
}

// A new entry for `path`, its descriptor open; null (error set) when the
// file cannot be opened.
ObjectEntry* NewEntry(const RootLock& lock, const std::string& path, ObjectKind kind, bool create) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
  if (fd < 0) {
    FailErrno(errno);
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    FailErrno(errno);
    close(fd);
    return nullptr;
  }
  ObjectEntry* entry = new ObjectEntry;
  entry->path = path;
  entry->fd = fd;
  entry->ino = st.st_ino;
  entry->kind = kind;
  entry->removals = lock.removals();
  return entry;
}

// Gives up an entry that never became a handle (its lock dropped).
void Discard(Table& table, ObjectEntry* entry, bool removeFile) {
  if (removeFile) {
    // Counted first: whoever sees the count unchanged afterwards knows the
    // file it holds is still named.
    entry->removals->fetch_add(1);
    unlink(entry->path.c_str());
  }
  if (entry->fd >= 0) Unlock(entry->fd);
  entry->inTable = false;
  entry->handles = 0;
  Release(table, entry);
}

NamedObject* HandleFor(Table& table, ObjectEntry* entry) {
  entry->lastUse = ++table.clock;
  NamedObject* object = new NamedObject;
  object->entry = entry;
  object->kind = entry->kind;
  object->header = reinterpret_cast<ObjectHeader*>(entry->base);
  object->size = entry->size;
  return object;
}

// Under the root lock, with the entry's file known to be in place.
void Install(Table& table, ObjectEntry* entry) {
  entry->checkedAt = entry->removals->load();
  entry->inTable = true;
  entry->handles = 1;
  table.byPath[entry->path] = entry;
}

// Takes a cached entry without handles again: when someone else still
// holds the object, locks it and checks that its name still names it.
// False (the entry forgotten) when the object has gone. The look comes
// before the lock: were it after, two processes taking up a dead object at
// once would each see the other and bring it back.
bool Revive(Table& table, ObjectEntry* entry) {
  struct stat st;
  if (OthersHold(entry->fd) && ReadLock(entry->fd)) {
    const uint64_t removals = entry->removals->load();
    if (removals == entry->checkedAt || (fstat(entry->fd, &st) == 0 && st.st_nlink > 0)) {
      entry->checkedAt = removals;
      entry->handles = 1;
      return true;
    }
    Unlock(entry->fd);
  }
  Forget(table, entry);
  return false;
}

// A handle from this process's entry for `path`, when it has one and the
// object lives. False with `*settled` clear when the caller must go the
// slow way.
bool Reuse(Table& table, const std::string& path, ObjectKind kind, NamedObject** out, bool* settled) {
  *settled = false;
  auto known = table.byPath.find(path);
  if (known == table.byPath.end()) return false;
  ObjectEntry* entry = known->second;
  // A handle of this process keeps the object alive; a cached entry must
  // be locked and checked again.
  if (entry->handles > 0) {
    ++entry->handles;
  } else if (!Revive(table, entry)) {
    return false;
  }
  *settled = true;
  if (entry->kind != kind) {
    if (--entry->handles == 0) Unlock(entry->fd);
    return Fail(kErrInvalidHandle);
  }
  *out = HandleFor(table, entry);
  return true;
}

// Opens a living object under the root lock.
bool OpenSlow(Table& table, const RootLock& lock, const std::string& path, const std::string& name, ObjectKind kind, ObjectEntry** out) {
  ObjectEntry* entry = NewEntry(lock, path, kind, false);
  if (entry == nullptr) return false;
  if (TryWriteLock(entry->fd)) {
    // Every holder has gone: the object went with the last of them.
    Discard(table, entry, true);
    return Fail(kErrFileNotFound);
  }
  struct stat st;
  if (!ReadLock(entry->fd) || fstat(entry->fd, &st) != 0) {
    const uint32_t error = ErrorFromErrno(errno);
    Discard(table, entry, false);
    return Fail(error);
  }
  if (st.st_nlink == 0) {
    // Its last holder removed it while this waited.
    Discard(table, entry, false);
    return Fail(kErrFileNotFound);
  }
  if (!AdoptEntry(table, entry, name, kind, st)) {
    const uint32_t error = GetLastErrorValue();
    Discard(table, entry, false);
    return Fail(error);
  }
  Install(table, entry);
  *out = entry;
  return true;
}

// What ends with the library (a module unloaded, a program ending): the
// entries kept only for reuse and the root lock's file. What is still in
// use stays: a view may still be read, and a mutex a thread owns is in
// that thread's robust list.
struct ObjectsEnd {
  ~ObjectsEnd() {
    Table* made = gTable.IfMade();
    if (made == nullptr) return;
    Table& table = *made;
    std::lock_guard<std::mutex> guard(table.mutex);
    std::vector<ObjectEntry*> idle;
    for (auto& item : table.byPath) {
      if (item.second->handles == 0) idle.push_back(item.second);
    }
    for (ObjectEntry* entry : idle) Forget(table, entry);
    RootLock::Close(table.byPath.empty());
    // With nothing left in use, the tables' own memory goes too.
    if (table.byPath.empty()) std::unordered_map<std::string, ObjectEntry*>().swap(table.byPath);
    if (table.byView.empty()) std::unordered_map<void*, ObjectEntry*>().swap(table.byView);
  }
} gObjectsEnd;

}  // namespace

namespace {

// The process id, read again after a fork; thread ids are read once per
// thread and fork generation.
std::atomic<int32_t> gPid(0);
std::atomic<uint32_t> gForkGeneration(0);

}  // namespace

int32_t CurrentProcessId() {
  int32_t pid = gPid.load(std::memory_order_relaxed);
  if (pid == 0) {
    static std::once_flag once;
    std::call_once(once, [] {
      pthread_atfork(nullptr, nullptr, [] {
        gPid.store(0);
        gForkGeneration.fetch_add(1);
      });
    });
    pid = static_cast<int32_t>(getpid());
    gPid.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

int32_t CurrentThreadId() {
  thread_local int32_t tid = 0;
  thread_local uint32_t generation = 0;
  const uint32_t current = gForkGeneration.load(std::memory_order_relaxed);
  if (tid == 0 || generation != current) {
    tid = static_cast<int32_t>(gettid());
    generation = current;
  }
  return tid;
}

bool CreateObject(const char* name, ObjectKind kind, uint32_t size, bool ownNewMutex, bool* existed,
                  NamedObject** out) {
  *out = nullptr;
  if (existed != nullptr) *existed = false;
  if (!CheckName(name)) return false;
  if (kind == ObjectKind::kMapping && size == 0) return Fail(kErrInvalidParameter);
  const std::string text = name;
  const std::string path = ObjectsFolder() + "/" + FileNameOf(text);
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.mutex);

  bool settled = false;
  if (Reuse(table, path, kind, out, &settled)) {
    if (existed != nullptr) *existed = true;
    SetLastError(kErrAlreadyExists);
    return true;
  }
  if (settled) return false;

  RootLock lock;
  if (!lock.locked()) return false;
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    ObjectEntry* entry = NewEntry(lock, path, kind, true);
    if (entry == nullptr) return false;
    struct stat st;
    if (TryWriteLock(entry->fd)) {
      // No holder: a file just made, or what a dead object left.
      if (fstat(entry->fd, &st) != 0 || st.st_size != 0) {
        Discard(table, entry, true);
        continue;
      }
      if (!InitEntry(table, entry, text, size, ownNewMutex)) {
        const uint32_t error = GetLastErrorValue();
        Discard(table, entry, true);
        return Fail(error);
      }
      // Atomically down to the read lock every holder keeps.
      ReadLock(entry->fd);
      Install(table, entry);
      *out = HandleFor(table, entry);
      return true;
    }
    // Alive: wait out a closer or creator that holds the write lock.
    if (!ReadLock(entry->fd) || fstat(entry->fd, &st) != 0) {
      const uint32_t error = ErrorFromErrno(errno);
      Discard(table, entry, false);
      return Fail(error);
    }
    if (st.st_nlink == 0) {
      // Its last holder removed it meanwhile: make it anew.
      Discard(table, entry, false);
      continue;
    }
    if (!AdoptEntry(table, entry, text, kind, st)) {
      const uint32_t error = GetLastErrorValue();
      Discard(table, entry, false);
      return Fail(error);
    }
    Install(table, entry);
    if (existed != nullptr) *existed = true;
    SetLastError(kErrAlreadyExists);
    *out = HandleFor(table, entry);
    return true;
  }
  return Fail(kErrGenFailure);
}

bool OpenObject(const char* name, ObjectKind kind, NamedObject** out) {
  *out = nullptr;
  if (!CheckName(name)) return false;
  const std::string text = name;
  const std::string path = ObjectsFolder() + "/" + FileNameOf(text);
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.mutex);

  bool settled = false;
  if (Reuse(table, path, kind, out, &settled)) return true;
  if (settled) return false;
  RootLock lock;
  if (!lock.locked()) return false;
  ObjectEntry* entry = nullptr;
  if (!OpenSlow(table, lock, path, text, kind, &entry)) return false;
  *out = HandleFor(table, entry);
  return true;
}

void CloseObject(NamedObject* object) {
  if (object == nullptr) return;
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  ObjectEntry* entry = object->entry;
  delete object;
  if (entry == nullptr || entry->handles == 0) return;
  if (--entry->handles > 0) return;
  // The last handle of this process. When it was the last anywhere, the
  // object is gone from now on: nobody finds another holder, so the next
  // opening answers "not found" and removes the file, and the next
  // creation makes a new one. (Finding out here would cost every close
  // another system call.)
  Unlock(entry->fd);
  if (entry->size > kLargestCached) {
    Forget(table, entry);
    return;
  }
  Evict(table);
}

void* MapObjectView(NamedObject* object, uint32_t bytes) {
  if (object == nullptr || object->kind != ObjectKind::kMapping || object->entry == nullptr) {
    SetLastError(kErrInvalidHandle);
    return nullptr;
  }
  if (bytes == 0 || bytes > object->size) {
    SetLastError(kErrAccessDenied);
    return nullptr;
  }
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  ++object->entry->views;
  return object->entry->base + kDataOffset;
}

bool UnmapObjectView(void* view) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto found = table.byView.find(view);
  if (found == table.byView.end() || found->second->views == 0) return false;
  ObjectEntry* entry = found->second;
  --entry->views;
  Release(table, entry);
  return true;
}

}  // namespace posix
}  // namespace platform
