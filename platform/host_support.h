// What only a host program needs from the system: its own location, the
// platform root and the operating system's own paths. Modules never use
// these.
#ifndef PLATFORM_HOST_SUPPORT_H
#define PLATFORM_HOST_SUPPORT_H

#include <string>

namespace platform {

// The folder of the running program, in the system's own spelling, ending
// in the system's separator.
std::string ExecutableFolder();

// POSIX: makes `nativeDir` the root (KEM_ROOT) for this process and the
// processes it starts, creating it when missing. The platform layer reads
// the root on every use, so a process may switch roots between uses (open
// registry handles then belong to the old root and fail). Win32: the
// prefix is the root; this does nothing.
bool UseRoot(const std::string& nativeDir);

// POSIX: makes a fresh, empty root folder under $TMPDIR (else /tmp) and
// gives its path ("" on failure). Win32: gives the empty text.
std::string MakeFreshRoot();

// Removes a folder tree given in the system's own spelling, read-only
// parts included.
void RemoveNativeTree(const std::string& nativeDir);

// Copies a program or library given in the system's own spelling (one of
// kemhost's reference companions) to a Windows path, replacing a file that
// is there; it stays runnable. The target's folder must exist.
bool InstallCompanion(const std::string& nativeSource, const char* windowsTarget);

// The operating system's own path of an existing file or folder given by
// its Windows path, for handing to a native program ("" when it does not
// exist, or when the system cannot say: Win32 answers only under Wine).
std::string NativePathOf(const char* windowsPath);

}  // namespace platform

#endif  // PLATFORM_HOST_SUPPORT_H
