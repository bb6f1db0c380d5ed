// Measuring disk space as the file system hands it out: every file takes
// its length rounded up to whole clusters of its drive, every folder one
// cluster. Measuring can delete what it measures (a file, or a folder with
// everything in it). A failed system call leaves its error number in
// *osError (when given).
#ifndef SANDBOX_DISK_SPACE_H
#define SANDBOX_DISK_SPACE_H

#include <cstdint>
#include <string_view>

namespace sandbox {

// What a measurement found, in bytes: size is the file's length (0 for a
// folder), total the lengths of all files measured, allocated the space
// they take (each file rounded up to whole clusters, one cluster for every
// folder walked).
struct SpaceFigures {
  double size = 0;
  double total = 0;
  double allocated = 0;
};

// A drive's cluster size (bytes per sector x sectors per cluster) and free
// bytes (cluster size x free clusters).
struct DiskInfo {
  uint32_t clusterSize = 0;
  double freeBytes = 0;
};

// `length` rounded up to whole clusters (the full 64 bits of it); a cluster
// size of 0 counts the length as it is.
uint64_t ClusterRounded(uint64_t length, uint32_t clusterSize);

// The figures of the drive `path` lies on, whose root is the path up to
// and including its first '\'. -247 when the path has no '\' or begins
// with one, -254 when the drive cannot be asked (or gives a cluster size
// of 0 or beyond 32 bits).
int32_t GetDiskInfo(std::string_view path, DiskInfo* out, uint32_t* osError = nullptr);

// Adds to *sums what the folder tree at `folder` (ending in '\') holds,
// with the given cluster size, deleting every file and folder of it (the
// folder itself last) when `deleteAll` is set. The folder must exist (-260)
// and be a folder (-262). A file or folder that cannot be deleted (-263,
// -264) is skipped and the walk goes on, as it does past a folder inside
// that vanished meanwhile. Every failure adds one to *failures; the code
// is the first failure's, or 0.
int32_t MeasureFolder(std::string_view folder, uint32_t clusterSize, SpaceFigures* sums, bool deleteAll,
                      int32_t* failures, uint32_t* osError = nullptr);

// Measures a file, or a folder tree when `path` ends in '\' (MeasureFolder
// with the cluster size of its drive), deleting it when `deleteIt` is set;
// *out starts from zero. Codes: -247 empty path (and GetDiskInfo's), -257
// the file is missing or does not open, -259 it is a folder, -91 its
// length cannot be read, -263 it could not be deleted.
int32_t MeasurePath(std::string_view path, bool deleteIt, SpaceFigures* out, uint32_t* osError = nullptr);
// MeasurePath for a file, on a drive of the given cluster size.
int32_t MeasureFile(std::string_view path, uint32_t clusterSize, bool deleteIt, SpaceFigures* out,
                    uint32_t* osError = nullptr);

}  // namespace sandbox

#endif  // SANDBOX_DISK_SPACE_H
