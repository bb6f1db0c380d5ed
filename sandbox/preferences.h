// The media modules' preference file, "VuZeduvi Modlet.PRF" in the Windows
// folder: 24 bytes holding the machine key, the allowance of the cache
// media folder and the free-space reserve of its drive. The whole 24 bytes
// are scrambled with the path scrambler under the preference key and frame
// of the settings (the built-in values by default), so both modules, in
// both builds, read what either wrote.
//
// The file is made on first use with a random machine key and the default
// figures, and afterwards changed only when the user grants more space. It
// is always replaced whole (platform/durable_file.h), so a crash or a
// second writer never leaves a short file behind. A file that is there but
// does not hold exactly 24 bytes is damaged: reading it fails with -313 and
// it is left as it is.
#ifndef SANDBOX_PREFERENCES_H
#define SANDBOX_PREFERENCES_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "sandbox/obscured_path.h"

namespace sandbox {

constexpr size_t kPreferenceSize = 24;
// The figures of a new file: 25 MB allowed, 10 MB of the disk kept free.
constexpr double kDefaultAllowance = 26214400.0;
constexpr double kDefaultReserve = 10485760.0;

// The clear record. Figures are bytes; a negative allowance means no limit
// but the disk, a negative reserve none.
struct Preferences {
  uint8_t machineKey[8];
  double allowance;
  double reserve;
};
static_assert(std::numeric_limits<double>::is_iec559, "the figures are IEEE doubles");
static_assert(sizeof(Preferences) == kPreferenceSize, "the preference record is a 24-byte format");
static_assert(offsetof(Preferences, machineKey) == 0, "Preferences layout");
static_assert(offsetof(Preferences, allowance) == 8, "Preferences layout");
static_assert(offsetof(Preferences, reserve) == 16, "Preferences layout");

// The record as its 24 clear bytes (doubles little-endian), and back.
void StorePreferences(const Preferences& record, uint8_t out[kPreferenceSize]);
void LoadPreferences(const uint8_t in[kPreferenceSize], Preferences* record);

// The file's path: the Windows folder, a '\' when it has none at its end,
// and the file name. -29 when the Windows folder cannot be read.
int32_t PreferenceFilePath(std::string* path, uint32_t* osError = nullptr);

// Reads the record from the file at `path`, making the file first when
// there is none (a random machine key, the default figures). Codes: -306
// the new file cannot be made, -45 it could not be written in full, -314
// it cannot be opened afterwards (or is there but cannot be opened), -297
// / -296 seeking or telling its size failed, -313 it has not exactly 24
// bytes, -47 it could not be read in full. *record is set only on success.
int32_t ReadPreferenceFile(const std::string& path, const SandboxSettings& settings, Preferences* record,
                           uint32_t* osError = nullptr);

// Replaces the file at `path` with the scrambled record and makes sure it
// opens: -306 it cannot be begun, -45 not written in full, -314 it does
// not open afterwards. On failure the old file stays as it was.
int32_t WritePreferenceFile(const std::string& path, const SandboxSettings& settings, const Preferences& record,
                            uint32_t* osError = nullptr);

// ReadPreferenceFile and WritePreferenceFile on the file in the Windows
// folder (-29 when its path cannot be made).
int32_t ReadPrefs(const SandboxSettings& settings, Preferences* record, uint32_t* osError = nullptr);
int32_t WritePrefs(const SandboxSettings& settings, const Preferences& record, uint32_t* osError = nullptr);

}  // namespace sandbox

#endif  // SANDBOX_PREFERENCES_H
