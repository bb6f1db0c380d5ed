// Dynamic libraries.
#ifndef PLATFORM_LIBRARY_H
#define PLATFORM_LIBRARY_H

#include <string>

namespace platform {

// Loads a library by Windows path. A bare name (no backslash) is looked for
// in the folder of the running program, then the Windows folder; on POSIX
// a full path is mapped like every other path. Null on failure.
void* LoadLibrary(const char* path);

// Loads a library given in the operating system's own spelling of a path
// (kemhost's command-line arguments).
void* LoadNativeLibrary(const std::string& nativePath);

// The exported symbol, or null.
void* GetSymbol(void* library, const char* name);

void FreeLibrary(void* library);

}  // namespace platform

#endif  // PLATFORM_LIBRARY_H
