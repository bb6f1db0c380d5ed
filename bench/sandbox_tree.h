// What the sandbox benchmarks share: a cache media folder holding 10,000
// small files in 1,000 folders (10 folders of 100 folders, 10 files in each
// of those), and the floor they are measured against, a plain recursive
// walk of the same native tree with opendir, readdir and one stat per
// file, rounding each length to the drive's clusters.
#ifndef BENCH_SANDBOX_TREE_H
#define BENCH_SANDBOX_TREE_H

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/bench_main.h"
#include "platform/files.h"
#include "sandbox/disk_space.h"
#include "sandbox/folders.h"

namespace bench {

struct SandboxTree {
  std::string cache;        // the cache media folder, Windows path
  std::string nativeCache;  // the same folder on the Linux file system
  uint32_t cluster = 0;
  double allocated = 0;     // what measuring it must find
};

// Makes the tree in the cache media folder of the program's root.
inline bool MakeSandboxTree(SandboxTree* tree) {
  constexpr int kTopFolders = 10;
  constexpr int kFoldersEach = 100;
  constexpr int kFilesEach = 10;
  if (sandbox::EnsureCacheFolder(&tree->cache) != 0) return false;
  sandbox::DiskInfo disk;
  if (sandbox::GetDiskInfo(tree->cache, &disk) != 0) return false;
  tree->cluster = disk.clusterSize;
  tree->allocated = tree->cluster;  // the cache media folder itself
  tree->nativeCache = Root() + "/drive_c/windows/VuZeduvi Modlet Cache/zkpMedia/noSave";
  int fileNumber = 0;
  for (int a = 0; a < kTopFolders; ++a) {
    const std::string top = tree->cache + "title" + std::to_string(a) + "\\";
    if (!platform::CreateFolder(top.c_str())) return false;
    tree->allocated += tree->cluster;
    for (int b = 0; b < kFoldersEach; ++b) {
      const std::string folder = top + "f" + std::to_string(b) + "\\";
      if (!platform::CreateFolder(folder.c_str())) return false;
      tree->allocated += tree->cluster;
      for (int f = 0; f < kFilesEach; ++f, ++fileNumber) {
        FILE* file = platform::OpenFile((folder + "m" + std::to_string(f) + ".bin").c_str(), "wb");
        if (!file) return false;
        const std::string bytes(static_cast<size_t>(1 + fileNumber % 97), 'x');
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        tree->allocated += static_cast<double>(sandbox::ClusterRounded(bytes.size(), tree->cluster));
      }
    }
  }
  return true;
}

// The floor: the system's listing and a stat per file, nothing else; adds
// what it finds (in whole clusters) to *allocated.
inline void PlainWalk(const std::string& folder, uint32_t cluster, double* allocated) {
  *allocated += cluster;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.' && (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0))) {
      continue;
    }
    const std::string path = folder + "/" + entry->d_name;
    if (entry->d_type == DT_DIR) {
      PlainWalk(path, cluster, allocated);
      continue;
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
      const uint64_t length = static_cast<uint64_t>(st.st_size);
      *allocated += static_cast<double>((length + cluster - 1) / cluster * cluster);
    }
  }
  closedir(dir);
}

}  // namespace bench

#endif  // BENCH_SANDBOX_TREE_H
