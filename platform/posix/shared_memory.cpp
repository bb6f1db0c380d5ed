// Named shared memory: the object's file from its second page on, mapped
// shared (see named_objects.h).
#include "platform/shared_memory.h"

#include "platform/posix/named_objects.h"
#include "platform/posix/posix_internal.h"

namespace platform {

// The handle is the NamedObject pointer itself under another type. It is stored on failure too, as
// null unless CreateObject set it, so callers go by the result.
bool CreateSharedMemory(const char* name, uint32_t size, SharedMemoryHandle* out, bool* existed) {
  posix::NamedObject* object = nullptr;
  const bool ok = posix::CreateObject(name, posix::ObjectKind::kMapping, size, false, existed, &object);
  *out = reinterpret_cast<SharedMemoryHandle>(object);
  return ok;
}

// Takes no size, unlike creation; the handle has the same form, so mapping and closing treat both
// alike.
bool OpenSharedMemory(const char* name, SharedMemoryHandle* out) {
  posix::NamedObject* object = nullptr;
  const bool ok = posix::OpenObject(name, posix::ObjectKind::kMapping, &object);
  *out = reinterpret_cast<SharedMemoryHandle>(object);
  return ok;
}

void* MapSharedMemory(SharedMemoryHandle mapping, uint32_t bytes) {
  return posix::MapObjectView(reinterpret_cast<posix::NamedObject*>(mapping), bytes);
}

// A null view is a no-op and never reaches UnmapObjectView.
void UnmapSharedMemory(void* view) {
  if (view != nullptr) posix::UnmapObjectView(view);
}

void CloseSharedMemory(SharedMemoryHandle mapping) {
  posix::CloseObject(reinterpret_cast<posix::NamedObject*>(mapping));
}

}  // namespace platform
