// What a host program needs on Win32. The prefix (or the machine) is the
// root, so there is no root to choose or make.
#include "platform/host_support.h"

#include <vector>

#include "platform/win32/win32_api.h"

namespace platform {

std::string ExecutableFolder() {
  std::vector<char> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::string();
    // When the path does not fit, the call cuts it and returns the full buffer size. A length
    // equal to the size therefore means trying again with twice the room, 261 and then 522 bytes.
    if (length < buffer.size()) {
      std::string path(buffer.data(), length);
      const size_t separator = path.find_last_of("\\/");
      // The separator is kept: C:\app\host.exe gives C:\app\, so a file name can be appended
      // directly.
      return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool UseRoot(const std::string&) { return true; }

std::string MakeFreshRoot() { return std::string(); }

// Deletes a file, or a folder with all it holds, depth first. It reports nothing: an entry that
// cannot be deleted stays, and so do the folders above it.
void RemoveNativeTree(const std::string& nativeDir) {
  if (nativeDir.empty()) return;
  const DWORD attributes = ::GetFileAttributesA(nativeDir.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // Windows refuses to delete a read-only entry, so the bit is cleared first and the other
  // attributes are kept.
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    ::SetFileAttributesA(nativeDir.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::DeleteFileA(nativeDir.c_str());
    return;
  }
  std::string base = nativeDir;
  if (base.back() != '\\' && base.back() != '/') base += '\\';
  // The names are gathered and the search closed before anything is deleted; an open search would
  // keep the folder in use, and deleting would change the listing being read.
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  const HANDLE search = ::FindFirstFileA((base + "*").c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = data.cFileName;
      // Following these two entries would lead back into the same folder and up into its parent.
      if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileA(search, &data));
    ::FindClose(search);
  }
  for (const std::string& name : names) RemoveNativeTree(base + name);
  ::RemoveDirectoryA(nativeDir.c_str());
}

bool InstallCompanion(const std::string& nativeSource, const char* windowsTarget) {
  // The FALSE lets the copy replace an existing target.
  return ::CopyFileA(nativeSource.c_str(), windowsTarget, FALSE) != 0;
}

// Wine's kernel32 exports the mapping to its host's paths; Windows has none.
std::string NativePathOf(const char* windowsPath) {
  using UnixNameProc = char*(CDECL*)(const WCHAR*);
  if (!windowsPath || ::GetFileAttributesA(windowsPath) == INVALID_FILE_ATTRIBUTES) return std::string();
  HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  const auto unixName =
      kernel ? reinterpret_cast<UnixNameProc>(reinterpret_cast<void*>(::GetProcAddress(kernel, "wine_get_unix_file_name")))
             : nullptr;
  if (!unixName) return std::string();
  // A length of -1 makes the count include the terminator, so the buffer needs no extra element.
  const int length = ::MultiByteToWideChar(CP_ACP, 0, windowsPath, -1, nullptr, 0);
  if (length <= 0) return std::string();
  std::vector<WCHAR> wide(static_cast<size_t>(length));
  ::MultiByteToWideChar(CP_ACP, 0, windowsPath, -1, wide.data(), length);
  char* native = unixName(wide.data());
  if (!native) return std::string();
  // The text is copied because the returned buffer belongs to the process heap and is freed next.
  std::string path(native);
  ::HeapFree(::GetProcessHeap(), 0, native);
  return path;
}

}  // namespace platform
