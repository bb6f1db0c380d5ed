// A module made of the platform layer alone: the tests load it, let it use
// the registry and named objects as a module does, and unload it, to see
// what an unloaded module leaves behind.
#include <cstring>
#include <string>

#include "platform/named_mutex.h"
#include "platform/registry.h"
#include "platform/shared_memory.h"

// Opens (making it) HKCU\<key> and sets its value, then makes, takes,
// maps and closes the mutex and the mapping named `object`; 1 when every
// call succeeded.
extern "C" __attribute__((visibility("default"))) int UsePlatform(const char* key, const char* object) {
  bool ok = true;
  platform::RegHandle handle = 0;
  ok = platform::RegCreateKey(platform::kHkeyCurrentUser, key, &handle) && ok;
  ok = platform::RegSetDefaultText(handle, "used") && ok;
  platform::RegCloseKey(handle);

  const std::string name = object;
  platform::MutexHandle mutex = 0;
  ok = platform::CreateNamedMutex((name + "-m").c_str(), true, &mutex) && ok;
  platform::SharedMemoryHandle mapping = 0;
  ok = platform::CreateSharedMemory((name + "-s").c_str(), 64, &mapping) && ok;
  void* view = platform::MapSharedMemory(mapping, 64);
  ok = view != nullptr && ok;
  if (view != nullptr) std::memset(view, 1, 64);
  platform::UnmapSharedMemory(view);
  platform::CloseSharedMemory(mapping);
  ok = platform::ReleaseNamedMutex(mutex) && ok;
  platform::CloseNamedMutex(mutex);
  return ok ? 1 : 0;
}
