// Dynamic libraries.
#ifndef PLATFORM_LIBRARY_H
#define PLATFORM_LIBRARY_H

#include <string>

namespace platform {

// Loads a library by Windows path. A name without an extension means a
// ".dll". A bare name (no backslash) is looked for in the folder of the
// running program, then the Windows folder (on Win32 by LoadLibraryA's
// own search, which also takes in the system folder); on POSIX a full path
// is mapped like every other path and opened with dlopen(RTLD_NOW |
// RTLD_LOCAL). Null on failure, with LastError 126 when there is no such
// file (193 on POSIX when it is no library).
void* LoadLibrary(const char* path);

// Loads a library given in the operating system's own spelling of a path
// (kemhost's command-line arguments).
void* LoadNativeLibrary(const std::string& nativePath);

// The exported symbol, or null.
void* GetSymbol(void* library, const char* name);

void FreeLibrary(void* library);

}  // namespace platform

#endif  // PLATFORM_LIBRARY_H
