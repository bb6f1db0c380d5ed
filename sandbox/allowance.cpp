/*
 * Decides whether a file or a new folder may go into the cache media folder, and carries out the
 * copy or move once it may. PlaceIntoSandbox does the work behind both public calls: it measures
 * the source, reckons what the destination would add, has CheckRoomForCopy agree, then renames or
 * copies. The decisions themselves are plain arithmetic on figures passed in, while the functions
 * around them read the preference file and the drive. The preference file is the state they share:
 * a raised allowance reaches a check only because the check reads the file again.
 */
#include "sandbox/allowance.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/files.h"
#include "sandbox/errors.h"
#include "sandbox/folders.h"
#include "sandbox/media_path.h"

namespace sandbox {

namespace {

// The checks ask at most once, so they run at most twice.
constexpr int kChecks = 2;

// Must run straight after the call that failed, since a later system call, even a close, may
// replace the last error. A null pointer means the caller does not want it.
void SetOsError(uint32_t* osError) {
  if (osError) *osError = platform::LastError();
}

// Copies `size` bytes from `from` to `to` through the buffer.
int32_t CopyBytes(FILE* from, FILE* to, double size, char* buffer) {
  // The measured size, not the end of the file, ends the loop. 150000 bytes go as 61440, 61440 and
  // 27120; a source that has shrunk since gives kErrCopyRead, and size 0 goes straight to the
  // flush.
  uint64_t left = static_cast<uint64_t>(size);
  while (left > 0) {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(left, kCopyChunk));
    if (std::fread(buffer, 1, chunk, from) != chunk) return kErrCopyRead;
    if (std::fwrite(buffer, 1, chunk, to) != chunk) return kErrCopyWrite;
    left -= chunk;
  }
  // Buffered bytes may first meet a full disk here, so the flush counts as a write.
  return std::fflush(to) == 0 ? kOk : kErrCopyWrite;
}

// Replaces the destination with the source's bytes.
// `foldersThere` says the destination's folders were just seen to exist.
int32_t CopyFile(const std::string& source, const std::string& destination, double size, SpaceServices& services,
                 bool foldersThere, uint32_t* osError) {
  if (platform::Exists(destination.c_str())) platform::DeleteFile(destination.c_str());
  int32_t count = 0;
  int32_t code = foldersThere ? kOk : CreateFolders(destination, std::nullopt, &count, osError);
  if (code != kOk) return code;
  FILE* from = platform::OpenFile(source.c_str(), "rb");
  if (!from) {
    SetOsError(osError);
    return kErrCopySource;
  }
  FILE* to = platform::OpenFile(destination.c_str(), "wb");
  if (!to) {
    SetOsError(osError);
    std::fclose(from);
    return kErrCopyDestination;
  }
  // Taken only after both files are open, so failing to get it still passes through the closes and
  // the deletion below.
  void* buffer = services.TakeBuffer(kCopyChunk);
  if (!buffer) {
    code = kErrCopyBuffer;
  } else {
    code = CopyBytes(from, to, size, static_cast<char*>(buffer));
    if (code != kOk) SetOsError(osError);
    services.GiveBuffer(buffer);
  }
  std::fclose(from);
  // Closing can fail too, but an earlier failure keeps its own code and system error.
  if (std::fclose(to) != 0 && code == kOk) {
    SetOsError(osError);
    code = kErrCopyWrite;
  }
  // Both files are closed by now; Windows would refuse to delete the destination while it is open
  // here. No partial copy is left under the final name.
  if (code != kOk) platform::DeleteFile(destination.c_str());
  return code;
}

// Puts the source in the destination's place by a rename, as CopyFile
// would leave it (an existing destination gone, its folders made); false,
// with the source where it was, when a rename cannot do it (another volume,
// a destination that stays), so that the copy is made instead.
bool MoveFile(const std::string& source, const std::string& destination, bool foldersThere) {
  platform::DeleteFile(destination.c_str());  // fails, harmlessly, when there is none
  int32_t count = 0;
  // The system error is dropped here because CopyFile then tries the folders again and reports the
  // failure itself.
  if (!foldersThere && CreateFolders(destination, std::nullopt, &count, nullptr) != kOk) return false;
  return platform::MoveEntry(source.c_str(), destination.c_str());
}

// The preferences and the figures of the cache media folder's drive.
int32_t ReadLimits(const SandboxSettings& settings, Preferences* prefs, DiskInfo* disk, uint32_t* osError) {
  int32_t code = ReadPrefs(settings, prefs, osError);
  if (code != kOk) return code;
  std::string cache;
  code = GetCacheFolder(&cache, osError);
  return code != kOk ? code : GetDiskInfo(cache, disk, osError);
}

}  // namespace

int32_t AskForMoreSpace(SpaceQuestion& question, const SandboxSettings& settings, uint32_t* osError) {
  double megabytes = 0;
  int32_t code = question.AskForMegabytes(kDefaultMoreMegabytes, &megabytes);
  if (code != kOk) return code;
  Preferences prefs;
  // Read after the user has answered, so the amount is added to what the file holds now and not to
  // a figure from before the question. An answer of 5 adds 5242880 bytes.
  code = ReadPrefs(settings, &prefs, osError);
  if (code != kOk) return code;
  prefs.allowance += megabytes * kBytesPerMegabyte;
  return WritePrefs(settings, prefs, osError);
}

// With 100 free, a reserve of 30 leaves 70; an allowance of 50 then gives 50, one of 80 stays at
// 70. The result is negative when the reserve exceeds the free bytes, and then nothing fits.
double CopyLimit(const Preferences& prefs, double freeBytes) {
  double limit = freeBytes;
  if (prefs.reserve >= 0) limit = freeBytes - prefs.reserve;
  if (prefs.allowance >= 0 && prefs.allowance < limit) limit = prefs.allowance;
  return limit;
}

bool CopyFits(const Preferences& prefs, double freeBytes, double used, double need) {
  return used + need <= CopyLimit(prefs, freeBytes);
}

// Unlike CopyFits, reaching the allowance exactly is a miss: with 4096-byte clusters, 36864 used
// and an allowance of 40960, the folder is refused. Without an allowance `used` plays no part.
bool FolderFits(const Preferences& prefs, double freeBytes, double used, uint32_t clusterSize) {
  const double cluster = static_cast<double>(clusterSize);
  const bool reserveLeavesCluster = prefs.reserve < 0 || cluster <= freeBytes - prefs.reserve;
  if (prefs.allowance < 0) return reserveLeavesCluster;
  return used + cluster < prefs.allowance && reserveLeavesCluster;
}

int32_t MeasureCacheFolder(SpaceFigures* out, uint32_t* osError) {
  std::string cache;
  const int32_t code = EnsureCacheFolder(&cache, osError);
  if (code != kOk) return code;
  return MeasurePath(cache, false, out, osError);
}

int32_t CheckRoomForCopy(double need, double freeBytes, SpaceServices& services, const SandboxSettings& settings,
                         uint32_t* osError) {
  SpaceFigures cache;
  int32_t code = MeasureCacheFolder(&cache, osError);
  if (code != kOk) return code;
  // Only the preferences are read again, as the question changes nothing else that is compared
  // here.
  for (int check = 0; check < kChecks; ++check) {
    Preferences prefs;
    code = ReadPrefs(settings, &prefs, osError);
    if (code != kOk) return code;
    if (CopyFits(prefs, freeBytes, cache.allocated, need)) return kOk;
    // The second miss leaves before the user could be asked again.
    if (check + 1 == kChecks) break;
    code = services.AskForMoreSpace();
    if (code != kOk) return code;
  }
  return kErrAllowanceExhausted;
}

int32_t CheckRoomForFolder(SpaceServices& services, const SandboxSettings& settings, uint32_t* osError) {
  std::string cache;
  int32_t code = EnsureCacheFolder(&cache, osError);
  if (code != kOk) return code;
  DiskInfo disk;
  code = GetDiskInfo(cache, &disk, osError);
  if (code != kOk) return code;
  // Tested before any question, since a larger allowance cannot free space on the drive.
  if (static_cast<double>(disk.clusterSize) > disk.freeBytes) return kErrDiskFull;
  std::optional<double> used;  // measured once, when an allowance needs it
  for (int check = 0; check < kChecks; ++check) {
    Preferences prefs;
    code = ReadPrefs(settings, &prefs, osError);
    if (code != kOk) return code;
    // Tested on both passes, because the preferences read after the question may hold an allowance
    // where the first had none.
    if (prefs.allowance >= 0 && !used) {
      SpaceFigures figures;
      code = MeasurePath(cache, false, &figures, osError);
      if (code != kOk) return code;
      used = figures.allocated;
    }
    // The 0 stands in only when there is no allowance, a case in which FolderFits ignores it.
    if (FolderFits(prefs, disk.freeBytes, used.value_or(0), disk.clusterSize)) return kOk;
    if (check + 1 == kChecks) break;
    code = services.AskForMoreSpace();
    if (code != kOk) return code;
  }
  return kErrAllowanceExhausted;
}

// CopyIntoSandbox and MoveIntoSandbox: `measured`, when given, is what
// the source measured just before; `move` renames the source into place
// when it can.
static int32_t PlaceIntoSandbox(std::string_view source, std::string_view destination, SpaceServices& services,
                                const SandboxSettings& settings, SpaceFigures* sourceFigures, uint32_t* osError,
                                const SpaceFigures* measured, bool move) {
  *sourceFigures = SpaceFigures();
  if (!source.empty() && source.back() == '\\') return kErrFolderWhereFile;
  int32_t code = kOk;
  if (measured) *sourceFigures = *measured;
  else code = MeasurePath(source, false, sourceFigures, osError);
  // An empty destination asks for the measurement alone.
  if (code != kOk || destination.empty()) return code;
  std::string cache;
  code = EnsureCacheFolder(&cache, osError);
  if (code != kOk) return code;
  const std::string target(destination);
  bool foldersThere = false;
  // A destination elsewhere skips the room checks, and its folders are left for the move or copy
  // to make.
  if (HasPrefixIgnoringCase(target, cache)) {
    DiskInfo disk;
    code = GetDiskInfo(target, &disk, osError);
    if (code != kOk) return code;
    // With 4096-byte clusters a source of 10000 bytes needs 12288. Replacing a file that takes
    // 8192 brings that to 4096, and two missing folders raise it to 12288 again.
    double need = static_cast<double>(ClusterRounded(static_cast<uint64_t>(sourceFigures->size), disk.clusterSize));
    if (platform::Exists(target.c_str())) {
      SpaceFigures existing;
      code = MeasureFile(target, disk.clusterSize, false, &existing, osError);
      if (code != kOk) return code;
      need -= existing.allocated;
    }
    // The cache media folder and those above it were just made or seen.
    int32_t folders = kCountOnly;
    // `folders` goes in as kCountOnly and comes back as the number of folders still to be made.
    // Zero lets the move and the copy skip CreateFolders.
    code = CreateFolders(target, std::string_view(cache), &folders, osError, cache.size());
    if (code != kOk) return code;
    foldersThere = folders == 0;
    need += static_cast<double>(folders) * disk.clusterSize;
    // Replacing a file with one that takes no more clusters adds nothing, so it passes even when
    // the allowance is already used up.
    if (need > 0) {
      if (need > disk.freeBytes) return kErrDiskFull;
      code = CheckRoomForCopy(need, disk.freeBytes, services, settings, osError);
      if (code != kOk) return code;
    }
  }
  // A failed rename is not an error: the source is still in place and the copy takes over.
  if (move && MoveFile(std::string(source), target, foldersThere)) return kOk;
  return CopyFile(std::string(source), target, sourceFigures->size, services, foldersThere, osError);
}

int32_t CopyIntoSandbox(std::string_view source, std::string_view destination, SpaceServices& services,
                        const SandboxSettings& settings, SpaceFigures* sourceFigures, uint32_t* osError) {
  return PlaceIntoSandbox(source, destination, services, settings, sourceFigures, osError, nullptr, false);
}

int32_t MoveIntoSandbox(std::string_view source, const SpaceFigures& sourceFigures, std::string_view destination,
                        SpaceServices& services, const SandboxSettings& settings, uint32_t* osError) {
  // A separate object is needed because PlaceIntoSandbox clears its output before it reads the
  // measured figures; sharing one would wipe them.
  SpaceFigures figures;
  return PlaceIntoSandbox(source, destination, services, settings, &figures, osError, &sourceFigures, true);
}

// With 100 free, an allowance of 60 and a reserve of 50 the answer is 50. A reserve above the free
// bytes would go negative and gives 0.
double SpaceAllowedFigure(const Preferences& prefs, double freeBytes) {
  double allowed = prefs.allowance < 0 ? freeBytes : prefs.allowance;
  if (prefs.reserve > 0 && freeBytes - prefs.reserve < allowed) allowed = freeBytes - prefs.reserve;
  return std::max(allowed, 0.0);
}

// With 100 free, a reserve of 30, an allowance of 80 and 20 used, the limit is 70 and the answer
// 50, which is also the largest need CopyFits accepts for those figures.
double SpaceAvailableFigure(const Preferences& prefs, double freeBytes, double used) {
  double limit = prefs.allowance < 0 ? freeBytes : prefs.allowance;
  if (prefs.reserve >= 0) freeBytes = std::max(freeBytes - prefs.reserve, 0.0);
  limit = std::min(limit, freeBytes);
  return std::max(limit - used, 0.0);
}

int32_t SpaceAllowed(const SandboxSettings& settings, double* bytes, uint32_t* osError) {
  Preferences prefs;
  DiskInfo disk;
  const int32_t code = ReadLimits(settings, &prefs, &disk, osError);
  if (code == kOk) *bytes = SpaceAllowedFigure(prefs, disk.freeBytes);
  return code;
}

int32_t SpaceAvailable(const SandboxSettings& settings, double* bytes, uint32_t* osError) {
  SpaceFigures cache;
  // Comes first because it makes a missing folder before ReadLimits asks about its drive.
  int32_t code = MeasureCacheFolder(&cache, osError);
  if (code != kOk) return code;
  Preferences prefs;
  DiskInfo disk;
  code = ReadLimits(settings, &prefs, &disk, osError);
  if (code == kOk) *bytes = SpaceAvailableFigure(prefs, disk.freeBytes, cache.allocated);
  return code;
}

int32_t ScriptSpaceTotal(std::string_view folderArgument, std::string_view relativeArgument, const PathKeys& keys,
                         bool deleteContents, double* total, uint32_t* osError) {
  SpaceFigures figures;
  if (folderArgument.empty()) {
    if (deleteContents) return kErrNoBackslash;
    const int32_t code = MeasureCacheFolder(&figures, osError);
    // Scripts get the files' total here, not the allocated clusters that the room checks use.
    if (code == kOk) *total = figures.total;
    return code;
  }
  std::string cache;
  int32_t code = GetCacheFolder(&cache, osError);
  if (code != kOk) return code;
  MediaPath record;
  code = ResolveAcceptedPath(folderArgument, relativeArgument, keys, std::string_view(cache), true, &record);
  // Only this code reaches the caller as it is; other failures to resolve become
  // kErrResolveFailed.
  if (code == kErrNotAcceptable) return code;
  if (code != kOk) return kErrResolveFailed;
  const std::string path = FullPath(record);
  // Every title's folders lie in the cache media folder: no title empties
  // it, nor a folder holding it.
  if (deleteContents && !path.empty() && path.back() == '\\' && HasPrefixIgnoringCase(cache, path)) {
    return kErrNotAcceptable;
  }
  code = MeasurePath(path, deleteContents, &figures, osError);
  if (code == kOk) *total = figures.total;
  return code;
}

}  // namespace sandbox
