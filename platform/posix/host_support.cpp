// What a host program needs on POSIX: its own folder, the root and the
// removal of native trees.
#include "platform/host_support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <vector>

#include "platform/posix/posix_internal.h"

namespace platform {

// The result keeps its final slash, so a program at "/usr/bin/tool" gives "/usr/bin/"; a failed
// readlink gives an empty string.
std::string ExecutableFolder() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return std::string();
  // readlink writes no terminator, so the string is built from the returned length.
  std::string path(buffer.data(), static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder is made before the variable is set, so a failure there leaves the old KEM_ROOT in
// force.
bool UseRoot(const std::string& nativeDir) {
  if (nativeDir.empty() || !posix::MakeNativeFolders(nativeDir)) return false;
  return setenv("KEM_ROOT", nativeDir.c_str(), 1) == 0;
}

std::string MakeFreshRoot() {
  // An empty TMPDIR counts as unset.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kem-root-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return std::string();
  return std::string(buffer.data());
}

void RemoveNativeTree(const std::string& nativeDir) {
  struct stat st;
  // lstat does not follow links, so a link is unlinked itself and the tree it points to stays.
  if (nativeDir.empty() || lstat(nativeDir.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlink(nativeDir.c_str());
    return;
  }
  // A folder made read-only must open up before its entries can go.
  chmod(nativeDir.c_str(), (st.st_mode & 07777) | S_IRWXU);
  if (DIR* d = opendir(nativeDir.c_str())) {
    // The names are gathered and the folder closed before recursing, so deletions cannot disturb
    // the listing and one descriptor is open at a time however deep the tree.
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    }
    closedir(d);
    for (const std::string& name : names) RemoveNativeTree(nativeDir + "/" + name);
  }
  rmdir(nativeDir.c_str());
}

std::string NativePathOf(const char* windowsPath) {
  posix::Resolved resolved;
  if (!windowsPath || !posix::ResolveExisting(windowsPath, &resolved)) return std::string();
  return resolved.native;
}

// Writes the copy beside the target and renames it over, so the target is replaced whole or not at
// all.
bool InstallCompanion(const std::string& nativeSource, const char* windowsTarget) {
  posix::Resolved target;
  if (!posix::ResolveForCreate(windowsTarget, &target) || target.isRoot) return false;
  const std::string temporary = target.native + ".installing";
  {
    std::ifstream in(nativeSource, std::ios::binary);
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!in || !out) return false;
    // An empty source inserts nothing, which sets the stream's fail bit, so it is reported as a
    // failure below.
    out << in.rdbuf();
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (chmod(temporary.c_str(), 0755) != 0 || std::rename(temporary.c_str(), target.native.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
