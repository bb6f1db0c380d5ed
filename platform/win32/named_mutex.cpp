// Named mutexes on the Windows API.
#include "platform/named_mutex.h"

#include "platform/win32/win32_api.h"

#include <cstring>

namespace platform {
namespace {

// MAX_PATH - 1: Windows creates longer names but does not open them.
constexpr size_t kMaxObjectName = 259;

// Windows would make an unnamed mutex of an empty name; both builds refuse
// it, and names longer than MAX_PATH.
bool CheckName(const char* name) {
  // Refusing here, before any Windows call, makes create and open turn away the same names with
  // the same error.
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (std::strlen(name) > kMaxObjectName) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  return true;
}

HANDLE HandleOf(MutexHandle mutex) { return reinterpret_cast<HANDLE>(mutex); }

}  // namespace

bool CreateNamedMutex(const char* name, bool initiallyOwned, MutexHandle* out, bool* existed) {
  *out = 0;
  if (existed != nullptr) *existed = false;
  if (!CheckName(name)) return false;
  HANDLE handle = CreateMutexA(nullptr, initiallyOwned ? TRUE : FALSE, name);
  if (handle == nullptr) return false;
  // Must be read straight after CreateMutexA, before another call can change the last error. When
  // the name was already taken, the handle is to the existing mutex and initiallyOwned has no
  // effect, so the caller does not own it.
  if (existed != nullptr) *existed = GetLastError() == ERROR_ALREADY_EXISTS;
  *out = reinterpret_cast<MutexHandle>(handle);
  return true;
}

bool OpenNamedMutex(const char* name, MutexHandle* out) {
  *out = 0;
  if (!CheckName(name)) return false;
  HANDLE handle = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name);
  if (handle == nullptr) return false;
  *out = reinterpret_cast<MutexHandle>(handle);
  return true;
}

MutexWait WaitNamedMutex(MutexHandle mutex, uint32_t timeoutMs) {
  if (mutex == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return MutexWait::kFailed;
  }
  // WAIT_ABANDONED still gives the caller ownership: the previous owner thread ended without
  // releasing. Both kAcquired and kAbandoned therefore need a ReleaseNamedMutex, while kTimeout
  // and kFailed must not get one.
  switch (WaitForSingleObject(HandleOf(mutex), timeoutMs == kWaitForever ? INFINITE : timeoutMs)) {
    case WAIT_OBJECT_0:
      return MutexWait::kAcquired;
    case WAIT_ABANDONED:
      return MutexWait::kAbandoned;
    case WAIT_TIMEOUT:
      return MutexWait::kTimeout;
    default:
      return MutexWait::kFailed;
  }
}

// Windows lets only the owning thread release a mutex, so a call from another thread gives false.
bool ReleaseNamedMutex(MutexHandle mutex) { return mutex != 0 && ReleaseMutex(HandleOf(mutex)) != 0; }

void CloseNamedMutex(MutexHandle mutex) {
  if (mutex != 0) CloseHandle(HandleOf(mutex));
}

}  // namespace platform
