// Named kernel objects (mutexes and mappings) for the POSIX backend.
// Private to platform/posix/.
//
// Each object is a file $KEM_ROOT/objects/<escaped name>: its first page
// holds a header (kind, name, size and, for a mutex, the process-shared
// robust mutex itself); a mapping's bytes follow from kDataOffset.
//
// Liveness: a process that holds handles to an object keeps one read lock
// (an open-file-description lock on byte 0) on its file, so an object is
// alive exactly while some process holds a handle: the system drops a dead
// process's locks, and closing the last handle drops the last lock. Who
// finds no other lock knows that every holder has gone: the object no
// longer opens (the opener removes its file) and a creation makes a new
// file, so a view some process still has of the old object is never
// touched. Creating and the slow path of opening run under a root-wide
// lock file; a probe that takes the write lock does so there.
//
// Within a process every object has one entry: its descriptor, one
// mapping of the whole file (a mutex lives in it, every view points into
// it) and counts of handles and views. An entry without handles stays
// cached, unlocked, so that opening the object again takes three system
// calls and no mapping; a handful are kept. Handles do not survive fork.
#ifndef PLATFORM_POSIX_NAMED_OBJECTS_H
#define PLATFORM_POSIX_NAMED_OBJECTS_H

#include <pthread.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace platform {
namespace posix {

enum class ObjectKind : uint32_t { kMutex = 1, kMapping = 2 };

// Names hold at most MAX_PATH - 1 characters, as every Windows call takes
// them.
constexpr uint32_t kMaxObjectName = 259;
// Mappings are made of whole pages.
constexpr uint32_t kPageSize = 4096;
constexpr off_t kDataOffset = 4096;

// A mutex's shared state. The owner fields are written only by the thread
// that holds `mutex`, so they are exact while one holds it.
struct MutexState {
  pthread_mutex_t mutex;
  int32_t ownerPid;
  int32_t ownerTid;
  uint32_t depth;  // acquisitions not yet released
};

// The first page of an object file.
struct ObjectHeader {
  uint32_t magic;
  uint32_t kind;
  uint32_t size;  // a mapping's bytes as asked for
  uint32_t nameLength;
  char name[kMaxObjectName + 5];
  MutexState mutexState;  // a mutex only
};
static_assert(sizeof(ObjectHeader) <= static_cast<size_t>(kDataOffset), "the header fits its page");

struct ObjectEntry;

// One handle.
struct NamedObject {
  ObjectEntry* entry = nullptr;
  ObjectKind kind = ObjectKind::kMutex;
  ObjectHeader* header = nullptr;  // the file's first page, mapped
  uint64_t size = 0;               // a mapping's bytes, rounded up to whole pages
};

// Creates the object, or opens it when a living one has the name (then
// `*existed` is set and `size` is ignored: the object keeps its own). A
// new mutex is owned by the calling thread when `ownNewMutex` is set.
// Sets the last error on failure (6 when the name is another kind's).
bool CreateObject(const char* name, ObjectKind kind, uint32_t size, bool ownNewMutex, bool* existed,
                  NamedObject** out);

// Opens a living object; error 2 when there is none.
bool OpenObject(const char* name, ObjectKind kind, NamedObject** out);

// Closes a handle; after the last one anywhere the name no longer opens.
void CloseObject(NamedObject* object);

// A view of a mapping's first `bytes` bytes (within its pages), or null
// (error 5). Views of one object share one address.
void* MapObjectView(NamedObject* object, uint32_t bytes);

// Gives a view back (one per MapObjectView); false when it is none.
bool UnmapObjectView(void* view);

// The calling thread's id and its process's, as the mutex records them.
int32_t CurrentThreadId();
int32_t CurrentProcessId();

}  // namespace posix
}  // namespace platform

#endif  // PLATFORM_POSIX_NAMED_OBJECTS_H
