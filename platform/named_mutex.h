// Named mutexes with Windows semantics, shared by every process of the
// same root (POSIX) or session (Win32).
//
// A mutex is created or opened by name; names are case-sensitive and share
// one namespace with shared-memory objects (platform/shared_memory.h), so a
// name held by a mapping cannot name a mutex. A mutex lives while any
// process holds a handle to it; a process that ends, even killed, releases
// its handles. A thread may acquire a mutex it owns again and releases it
// once per successful wait. When the owning thread ends while holding it,
// the next wait acquires it as abandoned.
//
// Errors are reported through platform::LastError() (platform/files.h):
// 2 when an opened name does not exist, 6 when the name belongs to an
// object of another kind, 87 for a null or empty name, 206 for a name
// longer than 259 characters, 288 for a release by a thread that does not
// own the mutex.
#ifndef PLATFORM_NAMED_MUTEX_H
#define PLATFORM_NAMED_MUTEX_H

#include <cstdint>

namespace platform {

// An open mutex handle, or 0 for none.
using MutexHandle = uintptr_t;

// A timeout that never runs out.
constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

// Creates the mutex `name`, or opens it when it exists. A new mutex is
// owned by the calling thread when `initiallyOwned` is set; an existing one
// ignores the flag and `*existed` (when given) tells so.
bool CreateNamedMutex(const char* name, bool initiallyOwned, MutexHandle* out, bool* existed = nullptr);

// Opens an existing mutex with full access; fails (error 2) when no
// process holds one of that name.
bool OpenNamedMutex(const char* name, MutexHandle* out);

enum class MutexWait {
  kAcquired,   // the calling thread owns the mutex
  kAbandoned,  // its owner ended while holding it; the caller owns it now
  kTimeout,    // still owned by another thread after `timeoutMs`
  kFailed,     // a bad handle or a system failure
};

// Waits at most `timeoutMs` milliseconds (0 only tries, kWaitForever waits
// without limit) to own the mutex. A thread that owns it already acquires
// it again at once.
MutexWait WaitNamedMutex(MutexHandle mutex, uint32_t timeoutMs);

// Gives up one acquisition; false (error 288) when the calling thread does
// not own the mutex.
bool ReleaseNamedMutex(MutexHandle mutex);

// Closes a handle (0 does nothing). Closing does not release ownership: a
// mutex closed while owned becomes abandoned when its owner ends.
void CloseNamedMutex(MutexHandle mutex);

}  // namespace platform

#endif  // PLATFORM_NAMED_MUTEX_H
