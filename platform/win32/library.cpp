// Dynamic libraries on the real Windows API. LoadLibraryA's own search
// starts in the program's folder and takes in the system folders and the
// Windows folder.
#include "platform/library.h"

#include "platform/win32/win32_api.h"

namespace platform {

void* LoadLibrary(const char* path) { return path ? ::LoadLibraryA(path) : nullptr; }

void* LoadNativeLibrary(const std::string& nativePath) { return ::LoadLibraryA(nativePath.c_str()); }

void* GetSymbol(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void FreeLibrary(void* library) {
  if (library) ::FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace platform
