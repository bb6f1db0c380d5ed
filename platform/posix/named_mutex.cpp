// Named mutexes: a process-shared, robust, recursive pthread mutex in the
// first page of the object's file.
#include "platform/named_mutex.h"

#include <pthread.h>
#include <time.h>

#include <cerrno>

#include "platform/posix/named_objects.h"
#include "platform/posix/posix_internal.h"

namespace platform {
namespace {

// A handle is the address of a NamedObject; null or an object of another kind gives null, which
// callers report as kErrInvalidHandle.
posix::NamedObject* ObjectOf(MutexHandle handle) {
  auto* object = reinterpret_cast<posix::NamedObject*>(handle);
  if (object == nullptr || object->kind != posix::ObjectKind::kMutex || object->header == nullptr) return nullptr;
  return object;
}

// Turns a relative timeout into an absolute monotonic time, which changes to the wall clock do not
// move. At 10.7 s, 2500 ms gives 12 s and 1,200,000,000 ns, carried to 13.2 s.
timespec Deadline(uint32_t timeoutMs) {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  ts.tv_sec += timeoutMs / 1000;
  ts.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec += 1;
    ts.tv_nsec -= 1000000000L;
  }
  return ts;
}

}  // namespace

// The mutex is taken only when this call makes it: for an existing one initiallyOwned has no
// effect, and the caller must wait for it. On failure the handle is null.
bool CreateNamedMutex(const char* name, bool initiallyOwned, MutexHandle* out, bool* existed) {
  posix::NamedObject* object = nullptr;
  const bool ok = posix::CreateObject(name, posix::ObjectKind::kMutex, 0, initiallyOwned, existed, &object);
  *out = reinterpret_cast<MutexHandle>(object);
  return ok;
}

bool OpenNamedMutex(const char* name, MutexHandle* out) {
  posix::NamedObject* object = nullptr;
  const bool ok = posix::OpenObject(name, posix::ObjectKind::kMutex, &object);
  *out = reinterpret_cast<MutexHandle>(object);
  return ok;
}

MutexWait WaitNamedMutex(MutexHandle mutex, uint32_t timeoutMs) {
  posix::NamedObject* object = ObjectOf(mutex);
  if (object == nullptr) {
    posix::SetLastError(kErrInvalidHandle);
    return MutexWait::kFailed;
  }
  // This state lies in memory shared between processes; its owner and depth are written only while
  // the mutex is held.
  posix::MutexState& state = object->header->mutexState;
  int rc;
  if (timeoutMs == 0) {
    rc = pthread_mutex_trylock(&state.mutex);
  } else if (timeoutMs == kWaitForever) {
    rc = pthread_mutex_lock(&state.mutex);
  } else {
    const timespec deadline = Deadline(timeoutMs);
    rc = pthread_mutex_clocklock(&state.mutex, CLOCK_MONOTONIC, &deadline);
  }
  const int32_t pid = posix::CurrentProcessId();
  const int32_t tid = posix::CurrentThreadId();
  switch (rc) {
    case 0:
      // The pthread mutex is recursive, and depth follows its count: two waits by one thread make
      // 2 and need two releases.
      if (state.depth > 0 && state.ownerPid == pid && state.ownerTid == tid) {
        ++state.depth;
      } else {
        state.ownerPid = pid;
        state.ownerTid = tid;
        state.depth = 1;
      }
      return MutexWait::kAcquired;
    // Unless it is marked consistent before the unlock, the mutex becomes unusable for good. Depth
    // is set, not raised, because the dead owner's count is still there.
    case EOWNERDEAD:
      // The owner ended holding it: this thread owns it now, once.
      pthread_mutex_consistent(&state.mutex);
      state.ownerPid = pid;
      state.ownerTid = tid;
      state.depth = 1;
      return MutexWait::kAbandoned;
    // EBUSY comes from the try, ETIMEDOUT from the timed lock.
    case EBUSY:
    case ETIMEDOUT:
      return MutexWait::kTimeout;
    default:
      posix::SetLastError(kErrGenFailure);
      return MutexWait::kFailed;
  }
}

bool ReleaseNamedMutex(MutexHandle mutex) {
  posix::NamedObject* object = ObjectOf(mutex);
  if (object == nullptr) {
    posix::SetLastError(kErrInvalidHandle);
    return false;
  }
  posix::MutexState& state = object->header->mutexState;
  if (state.depth == 0 || state.ownerPid != posix::CurrentProcessId() || state.ownerTid != posix::CurrentThreadId()) {
    posix::SetLastError(kErrNotOwner);
    return false;
  }
  // The owner is cleared before the unlock; done afterwards, it could wipe out the ids of the next
  // owner.
  if (--state.depth == 0) {
    state.ownerPid = 0;
    state.ownerTid = 0;
  }
  if (pthread_mutex_unlock(&state.mutex) != 0) {
    posix::SetLastError(kErrNotOwner);
    return false;
  }
  return true;
}

// Closing does not release the mutex: one still owned by this process stays mapped.
void CloseNamedMutex(MutexHandle mutex) { posix::CloseObject(reinterpret_cast<posix::NamedObject*>(mutex)); }

}  // namespace platform
