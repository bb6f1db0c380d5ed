// Dynamic libraries: Windows paths are mapped like every other path, and a
// bare name is looked for beside the program, then in the Windows folder.
#include "platform/library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/files.h"
#include "platform/host_support.h"
#include "platform/posix/posix_internal.h"

namespace platform {

using namespace posix;

namespace {

void* Open(const std::string& nativePath) {
  void* library = dlopen(nativePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) posix::SetLastError(kErrBadExeFormat);
  return library;
}

// A mapped Windows path to a library file, or null.
void* OpenMapped(const std::string& path) {
  Resolved r;
  if (!ResolveExisting(path.c_str(), &r)) {
    posix::SetLastError(kErrModNotFound);
    return nullptr;
  }
  if (r.isRoot || S_ISDIR(r.st.st_mode)) {
    posix::SetLastError(kErrModNotFound);
    return nullptr;
  }
  return Open(r.native);
}

}  // namespace

void* LoadLibrary(const char* path) {
  if (!path || !*path) {
    posix::SetLastError(kErrModNotFound);
    return nullptr;
  }
  std::string name(path);
  // As Windows does, a name without an extension means a ".dll"; a final
  // dot says the name has none.
  const size_t lastSeparator = name.find_last_of("\\/");
  const std::string last = lastSeparator == std::string::npos ? name : name.substr(lastSeparator + 1);
  if (last.find('.') == std::string::npos) name += ".dll";

  if (name.find_first_of("\\/:") != std::string::npos) return OpenMapped(name);

  // A bare name: beside the running program, then in the Windows folder.
  std::string nativeName;
  struct stat st;
  const std::string programFolder = ExecutableFolder();
  if (!programFolder.empty()) {
    const std::string dir = programFolder.substr(0, programFolder.size() - 1);
    if (FindEntry(dir, name, &nativeName, &st) && !S_ISDIR(st.st_mode)) return Open(dir + "/" + nativeName);
  }
  return OpenMapped(WindowsFolder() + "\\" + name);
}

void* LoadNativeLibrary(const std::string& nativePath) { return Open(nativePath); }

void* GetSymbol(void* library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

void FreeLibrary(void* library) {
  if (library) dlclose(library);
}

}  // namespace platform
