// Named shared memory with Windows semantics: page-file-backed mappings,
// shared by every process of the same root (POSIX) or session (Win32).
//
// Names are case-sensitive and share one namespace with named mutexes
// (platform/named_mutex.h). A mapping lives while any process holds a
// handle to it; a process that ends, even killed, releases its handles, so
// a mapping whose every holder has gone no longer opens. Its name goes with
// the last handle even while a view is still mapped; the view stays usable
// until it is unmapped. A new mapping's bytes are zero.
//
// Errors are reported through platform::LastError() (platform/files.h):
// 2 when an opened name does not exist, 6 when the name belongs to an
// object of another kind, 87 for a null or empty name or a size of 0,
// 206 for a name longer than 259 characters.
#ifndef PLATFORM_SHARED_MEMORY_H
#define PLATFORM_SHARED_MEMORY_H

#include <cstdint>

namespace platform {

// An open mapping handle, or 0 for none.
using SharedMemoryHandle = uintptr_t;

// Creates the mapping `name` of `size` bytes (at least 1) with read-write
// access, or opens it when it exists: an existing mapping keeps its own
// size and `*existed` (when given) tells so.
bool CreateSharedMemory(const char* name, uint32_t size, SharedMemoryHandle* out, bool* existed = nullptr);

// Opens an existing mapping with full access; fails (error 2) when no
// process holds one of that name.
bool OpenSharedMemory(const char* name, SharedMemoryHandle* out);

// Maps the first `bytes` bytes (at least 1) for reading and writing.
// Mappings are made of whole pages of 4096 bytes: a view may reach the end
// of the mapping's last page, a larger one fails (error 5). Null on
// failure.
void* MapSharedMemory(SharedMemoryHandle mapping, uint32_t bytes);

// Unmaps a view given by MapSharedMemory (null does nothing).
void UnmapSharedMemory(void* view);

// Closes a handle (0 does nothing); views already mapped stay usable.
void CloseSharedMemory(SharedMemoryHandle mapping);

}  // namespace platform

#endif  // PLATFORM_SHARED_MEMORY_H
