// The disk-space allowance of the cache media folder: what titles may
// still put there, the checks made before a copy into the sandbox or a new
// folder in it, raising the allowance after asking the user, and the
// figures the space methods give to scripts. The figures are read anew
// from the preference file on every check; nothing is cached.
//
// The allowance bounds the space the cache media folder takes (measured in
// whole clusters, disk_space.h); the reserve is what must stay free on its
// drive. A negative allowance means no limit but the disk, a negative
// reserve none.
#ifndef SANDBOX_ALLOWANCE_H
#define SANDBOX_ALLOWANCE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sandbox/disk_space.h"
#include "sandbox/obscured_path.h"
#include "sandbox/preferences.h"

namespace sandbox {

// What the "more disk space" question offers, and what a megabyte is.
constexpr double kDefaultMoreMegabytes = 5.0;
constexpr double kBytesPerMegabyte = 1048576.0;
// The copy's buffer.
constexpr size_t kCopyChunk = 61440;

// The question that asks the user for more space (the module's dialog).
class SpaceQuestion {
 public:
  // Asks how many megabytes more the titles may use, offering
  // `defaultMegabytes`: 0 with an amount of at least 0 in *megabytes, -39
  // when the question cannot be shown, -41 when the user cancels.
  virtual int32_t AskForMegabytes(double defaultMegabytes, double* megabytes) = 0;

 protected:
  ~SpaceQuestion() = default;
};

// Asks the question offering 5 MB and adds the amount to the allowance in
// the preference file: the question's code, or ReadPrefs' and WritePrefs'.
int32_t AskForMoreSpace(SpaceQuestion& question, const SandboxSettings& settings, uint32_t* osError = nullptr);

// What the room checks and the copy need from the module.
class SpaceServices {
 public:
  // Raises the allowance after asking the user (AskForMoreSpace in the
  // import module, the hub in the export module): 0 or the failure's code.
  virtual int32_t AskForMoreSpace() = 0;
  // A buffer of `size` bytes from the host's memory service (null when
  // there is none), and giving it back.
  virtual void* TakeBuffer(size_t size) = 0;
  virtual void GiveBuffer(void* buffer) = 0;

 protected:
  ~SpaceServices() = default;
};

// The decisions, on figures in bytes. A copy needing `need` more fits when
// used + need <= the limit: the free bytes, less the reserve when there is
// one, or the allowance when there is one and it is smaller.
double CopyLimit(const Preferences& prefs, double freeBytes);
bool CopyFits(const Preferences& prefs, double freeBytes, double used, double need);
// A new folder (one cluster) fits: without an allowance, unless a reserve
// leaves less than a cluster free; with one, when used + a cluster stays
// below the allowance and a reserve still leaves a cluster free.
bool FolderFits(const Preferences& prefs, double freeBytes, double used, uint32_t clusterSize);

// The space the cache media folder takes (allocated, in whole clusters),
// made first when it is missing.
int32_t MeasureCacheFolder(SpaceFigures* out, uint32_t* osError = nullptr);

// Whether `need` more bytes fit in the cache media folder, whose drive has
// `freeBytes`: the folder is measured once, then at most twice the
// preferences are read and checked, the first miss asking for more space
// (its failure ends the check with its code). -318 when the second check
// misses too.
int32_t CheckRoomForCopy(double need, double freeBytes, SpaceServices& services, const SandboxSettings& settings,
                         uint32_t* osError = nullptr);

// Whether a new folder fits in the cache media folder: -316 when a cluster
// is more than its drive has free, -318 when it does not fit even after
// asking for more space once.
int32_t CheckRoomForFolder(SpaceServices& services, const SandboxSettings& settings, uint32_t* osError = nullptr);

// Measures the file `source` into *sourceFigures and, when `destination`
// is not empty, copies it there. A destination in the cache media folder
// must have room for what the copy adds (the source's length in clusters
// of the destination's drive, less what an existing destination takes,
// plus a cluster for every folder the copy makes): -316 when the drive has
// less free, else CheckRoomForCopy. The copy replaces an existing
// destination and makes its folders; a copy that fails once the
// destination is opened deletes it. Codes: -259 a source ending in '\',
// MeasurePath's, -307 / -317 the source / destination does not open, -104
// no buffer, -102 / -103 a short read / write.
int32_t CopyIntoSandbox(std::string_view source, std::string_view destination, SpaceServices& services,
                        const SandboxSettings& settings, SpaceFigures* sourceFigures, uint32_t* osError = nullptr);
// CopyIntoSandbox for a source the caller has just measured (the figures
// CopyIntoSandbox without a destination gave, not taken again) and deletes
// afterwards: the file is renamed into place when the destination is on
// its volume, else copied; the same checks, result and codes.
int32_t MoveIntoSandbox(std::string_view source, const SpaceFigures& sourceFigures, std::string_view destination,
                        SpaceServices& services, const SandboxSettings& settings, uint32_t* osError = nullptr);

// The figures of the space methods, for a drive with `freeBytes`.
// Allowed: the allowance (the free bytes when there is none), or the free
// bytes less a positive reserve when that is smaller; never below 0.
double SpaceAllowedFigure(const Preferences& prefs, double freeBytes);
// Available: the smaller of the allowance (or the free bytes) and the free
// bytes less the reserve (not below 0), less what is used; never below 0.
double SpaceAvailableFigure(const Preferences& prefs, double freeBytes, double used);

// The same, from the preference file and the cache media folder's drive.
int32_t SpaceAllowed(const SandboxSettings& settings, double* bytes, uint32_t* osError = nullptr);
int32_t SpaceAvailable(const SandboxSettings& settings, double* bytes, uint32_t* osError = nullptr);

// The bytes of all files at the script's path (folder and relative
// arguments, resolved with the cache media folder as the root, an empty
// name allowed; -321 when they do not resolve, -211 when the result is not
// acceptable). With `deleteContents` unset, an empty folder argument
// measures the whole cache media folder; set, it is -247, and what is
// measured is deleted (a file, or a folder with all it holds) but for the
// cache media folder itself and the folders above it, which hold every
// title's folders: -211.
int32_t ScriptSpaceTotal(std::string_view folderArgument, std::string_view relativeArgument, const PathKeys& keys,
                         bool deleteContents, double* total, uint32_t* osError = nullptr);

}  // namespace sandbox

#endif  // SANDBOX_ALLOWANCE_H
