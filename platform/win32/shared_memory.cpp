// Named shared memory on the Windows API: page-file-backed mappings.
#include "platform/shared_memory.h"

#include "platform/win32/win32_api.h"

#include <cstring>

namespace platform {
namespace {

// MAX_PATH - 1: Windows creates longer names but does not open them.
constexpr size_t kMaxObjectName = 259;

bool CheckName(const char* name) {
  // Windows would make an unnamed mapping of a null name, which no other process could open by
  // name.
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

HANDLE HandleOf(SharedMemoryHandle mapping) { return reinterpret_cast<HANDLE>(mapping); }

}  // namespace

bool CreateSharedMemory(const char* name, uint32_t size, SharedMemoryHandle* out, bool* existed) {
  *out = 0;
  if (existed != nullptr) *existed = false;
  if (!CheckName(name)) return false;
  if (size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // INVALID_HANDLE_VALUE asks for memory backed by the page file; a new block starts zeroed. If
  // the name exists, the existing block comes back with its own size, whatever size says.
  HANDLE handle = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
  if (handle == nullptr) return false;
  // Read before any other call can change the last error; the call succeeds either way.
  if (existed != nullptr) *existed = GetLastError() == ERROR_ALREADY_EXISTS;
  *out = reinterpret_cast<SharedMemoryHandle>(handle);
  return true;
}

bool OpenSharedMemory(const char* name, SharedMemoryHandle* out) {
  *out = 0;
  if (!CheckName(name)) return false;
  HANDLE handle = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
  if (handle == nullptr) return false;
  *out = reinterpret_cast<SharedMemoryHandle>(handle);
  return true;
}

void* MapSharedMemory(SharedMemoryHandle mapping, uint32_t bytes) {
  if (mapping == 0 || bytes == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The view starts at offset 0 and the call fails when bytes goes past the end of the block.
  return MapViewOfFile(HandleOf(mapping), FILE_MAP_ALL_ACCESS, 0, 0, bytes);
}

void UnmapSharedMemory(void* view) {
  if (view != nullptr) UnmapViewOfFile(view);
}

void CloseSharedMemory(SharedMemoryHandle mapping) {
  // Views still mapped stay valid after this; the block lives until its last handle and last view
  // are gone.
  if (mapping != 0) CloseHandle(HandleOf(mapping));
}

}  // namespace platform
