/*
 * Adds up the bytes and whole clusters that a file or folder tree takes, and can delete it along
 * the way. MeasurePath gets the cluster size from GetDiskInfo, then hands a path ending in a
 * backslash to MeasureFolder and any other to MeasureFile. MeasureFolder checks the folder and
 * leaves the recursion to Walk, which adds into the caller's sums and carries on after failures.
 * MeasureFile starts its figures from zero, while MeasureFolder adds to what is there, so several
 * trees can share one total.
 */
#include "sandbox/disk_space.h"

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "sandbox/errors.h"

namespace sandbox {

namespace {

constexpr uint32_t kNoMatch = 2;  // a search that found no entry at all

// Call this straight after the failed call, before another system call can replace the last error.
void SetOsError(uint32_t* osError) {
  if (osError) *osError = platform::LastError();
}

// One walk: its figures, its failures and the first failure's code.
struct Walk {
  // The pointers belong to the caller. sums and failures must be set; osError may be null.
  uint32_t clusterSize;
  bool deleteAll;
  SpaceFigures* sums;
  int32_t* failures;
  uint32_t* osError;
  int32_t code = kOk;

  void Fail(int32_t failure, bool withOsError) {
    // The first failure fixes the code, but each later one with a system error overwrites
    // *osError, so after several failures the two can come from different ones.
    ++*failures;
    if (withOsError) SetOsError(osError);
    if (code == kOk) code = failure;
  }

  // Walks a folder known to be one (from its parent's listing or checked
  // by the caller); `folder` ends in '\'.
  void Folder(const std::string& folder) {
    // Counted before the listing, so a folder that cannot be listed still adds its one cluster.
    sums->allocated += static_cast<double>(clusterSize);
    platform::FolderSearch search;
    bool more = search.First((folder + "*").c_str());
    // A search that matched nothing is an empty folder, which still has to reach the removal
    // below. Any other error gives up this folder but not the walk of its parent.
    if (!more && platform::LastError() != kNoMatch) {
      Fail(kErrWalkMissing, true);
      return;
    }
    for (; more; more = search.Next()) {
      const std::string& name = search.name();
      // Following these entries would walk the same folder again, or climb out of the tree.
      if (name == "." || name == "..") continue;
      if (search.isFolder()) {
        Folder(folder + name + '\\');
        continue;
      }
      const uint64_t length = search.size();
      sums->total += static_cast<double>(length);
      sums->allocated += static_cast<double>(ClusterRounded(length, clusterSize));
      // The figures are added before the deletion, so they cover deleted files and those that
      // would not go.
      if (deleteAll && !platform::DeleteFile((folder + name).c_str())) Fail(kErrDeleteFile, true);
    }
    // Closed before the removal, because on Windows an open search holds on to its folder.
    // Subfolders are already done by now, so the tree goes from the deepest folder up.
    search.Close();
    if (deleteAll && !platform::RemoveFolder(folder.substr(0, folder.size() - 1).c_str())) {
      Fail(kErrDeleteFolder, true);
    }
  }
};

}  // namespace

uint64_t ClusterRounded(uint64_t length, uint32_t clusterSize) {
  if (clusterSize == 0) return length;
  // Adds one cluster for a remainder: with clusters of 4096, a length of 5000 gives 2 and so 8192,
  // 4096 stays 4096, and 0 stays 0. Dividing first avoids the sum length + clusterSize - 1, which
  // could wrap.
  const uint64_t clusters = length / clusterSize + (length % clusterSize != 0 ? 1 : 0);
  return clusters * clusterSize;
}

int32_t GetDiskInfo(std::string_view path, DiskInfo* out, uint32_t* osError) {
  const size_t first = path.find('\\');
  if (first == std::string_view::npos || first == 0) return kErrNoBackslash;
  // "C:\Media\a.txt" gives the root "C:\".
  const std::string root(path.substr(0, first + 1));
  platform::DiskSpace space;
  if (!platform::GetDiskSpace(root.c_str(), &space)) {
    SetOsError(osError);
    return kErrDiskInfo;
  }
  // The figures come from the system: a cluster size that does not fit
  // 32 bits, or is 0, is no answer.
  const uint64_t clusterSize = static_cast<uint64_t>(space.bytesPerSector) * space.sectorsPerCluster;
  // No system call failed here, so *osError is left as it was.
  if (clusterSize == 0 || clusterSize > UINT32_MAX) return kErrDiskInfo;
  out->clusterSize = static_cast<uint32_t>(clusterSize);
  out->freeBytes = static_cast<double>(clusterSize) * static_cast<double>(space.freeClusters);
  return kOk;
}

int32_t MeasureFolder(std::string_view folder, uint32_t clusterSize, SpaceFigures* sums, bool deleteAll,
                      int32_t* failures, uint32_t* osError) {
  Walk walk{clusterSize, deleteAll, sums, failures, osError};
  std::string path(folder);
  // The walk appends names directly to the path, so it relies on the backslash being there.
  if (path.empty() || path.back() != '\\') {
    walk.Fail(kErrWalkMissing, false);
    return walk.code;
  }
  uint32_t attributes = 0;
  if (!platform::GetAttributes(path.substr(0, path.size() - 1).c_str(), &attributes)) {
    walk.Fail(kErrWalkMissing, true);
    return walk.code;
  }
  if (!(attributes & platform::kAttrFolder)) {
    walk.Fail(kErrNotParentFolder, false);
    return walk.code;
  }
  walk.Folder(path);
  return walk.code;
}

int32_t MeasurePath(std::string_view path, bool deleteIt, SpaceFigures* out, uint32_t* osError) {
  *out = SpaceFigures();
  if (path.empty()) return kErrNoBackslash;
  DiskInfo disk;
  int32_t code = GetDiskInfo(path, &disk, osError);
  if (code != kOk) return code;
  if (path.back() == '\\') {
    // The count is dropped here; the caller learns of failures through the first one's code.
    int32_t failures = 0;
    return MeasureFolder(path, disk.clusterSize, out, deleteIt, &failures, osError);
  }
  return MeasureFile(path, disk.clusterSize, deleteIt, out, osError);
}

int32_t MeasureFile(std::string_view path, uint32_t clusterSize, bool deleteIt, SpaceFigures* out, uint32_t* osError) {
  *out = SpaceFigures();
  const std::string file(path);
  // Folders do not open as files: only a file that does not open is asked
  // whether it is there at all, or a folder.
  FILE* opened = platform::OpenFile(file.c_str(), "rb");
  if (!opened) {
    // Saved now, because the attribute query below may change the last error.
    const uint32_t openError = platform::LastError();
    uint32_t attributes = 0;
    if (!platform::GetAttributes(file.c_str(), &attributes)) {
      SetOsError(osError);
      return kErrFileNotFound;
    }
    if (attributes & platform::kAttrFolder) return kErrFolderWhereFile;
    if (osError) *osError = openError;
    return kErrFileNotFound;
  }
  // Closed before the deletion below, since Windows normally refuses to delete a file that is open
  // without delete sharing.
  std::fclose(opened);
  uint64_t length = 0;
  if (!platform::GetFileSize(file.c_str(), &length)) {
    SetOsError(osError);
    return kErrFileLength;
  }
  out->size = static_cast<double>(length);
  out->total = out->size;
  out->allocated = static_cast<double>(ClusterRounded(length, clusterSize));
  // *out is already filled in, so a failed deletion still reports the file's figures.
  if (deleteIt && !platform::DeleteFile(file.c_str())) {
    SetOsError(osError);
    return kErrDeleteFile;
  }
  return kOk;
}

}  // namespace sandbox
