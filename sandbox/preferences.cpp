/*
 * Keeps one record, a machine key and two figures, in a scrambled file in the Windows folder.
 * ReadPrefs and WritePrefs work out the path and pass it to the versions that take one. A write
 * lays the record out as bytes, scrambles them and replaces the file; a read checks the length and
 * then does the reverse. Both need the same key and frame in the settings, as the record itself
 * does not tell which were used.
 */
#include "sandbox/preferences.h"

#include <cstdio>
#include <cstring>

#include "platform/durable_file.h"
#include "platform/files.h"
#include "sandbox/errors.h"
#include "frame/byte_order.h"
#include "sandbox/media_path.h"
#include "sandbox/path_scrambler.h"
#include "sandbox/random.h"

namespace sandbox {

namespace {

// Has to run right after the failing call, since a later system call may change the last error. A
// null pointer means the caller does not want it.
void SetOsError(uint32_t* osError) {
  if (osError) *osError = platform::LastError();
}

// Copies the bit pattern, where a cast would convert the number: 1.0 gives 0x3ff0000000000000, not
// 1.
uint64_t BitsOf(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double DoubleOf(uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Serves both directions, as XORing the same stream twice cancels out; the whole record has to go
// through in one call.
void Scramble(const SandboxSettings& settings, uint8_t bytes[kPreferenceSize]) {
  ScrambleBytes(settings.preferenceKey, settings.preferenceFrame, bytes, kPreferenceSize);
}

// Writes the record scrambled over whatever is at `path`, whole or not at
// all: -306 when the replacement cannot be begun, -45 when it does not
// land.
int32_t ReplaceWithRecord(const std::string& path, const SandboxSettings& settings, const Preferences& record,
                          uint32_t* osError) {
  uint8_t bytes[kPreferenceSize];
  // The scrambling works on this local copy, so the caller's record stays clear.
  StorePreferences(record, bytes);
  Scramble(settings, bytes);
  platform::FileReplacement replacement;
  if (!replacement.Begin(path.c_str())) {
    SetOsError(osError);
    return kErrPrefsCreate;
  }
  // Commit runs only once WriteBytes has succeeded. On failure of either, the error is taken from
  // the replacement, not from the last system error.
  if (!replacement.WriteBytes(reinterpret_cast<const char*>(bytes), sizeof bytes) || !replacement.Commit()) {
    if (osError) *osError = replacement.error();
    return kErrPrefsWrite;
  }
  return kOk;
}

// Opens the file for reading; -314 with the system error when it does not.
int32_t Reopen(const std::string& path, FILE** file, uint32_t* osError) {
  *file = platform::OpenFile(path.c_str(), "rb");
  if (*file) return kOk;
  SetOsError(osError);
  return kErrPrefsReopen;
}

int32_t CreateWithDefaults(const std::string& path, const SandboxSettings& settings, uint32_t* osError) {
  Preferences record;
  // There is no failure to handle here, since SecretBytes falls back on the generator when the
  // system's source fails.
  SecretBytes(record.machineKey, sizeof record.machineKey, kSeedPreferences);
  record.allowance = kDefaultAllowance;
  record.reserve = kDefaultReserve;
  return ReplaceWithRecord(path, settings, record, osError);
}

// The length is checked before anything is read: only a file of exactly
// 24 bytes is a record.
int32_t ReadOpenFile(FILE* file, const SandboxSettings& settings, Preferences* record, uint32_t* osError) {
  if (std::fseek(file, 0, SEEK_END) != 0) {
    SetOsError(osError);
    return kErrPrefsSeek;
  }
  const long length = std::ftell(file);
  if (length < 0) {
    SetOsError(osError);
    return kErrPrefsSeekTell;
  }
  // No system call has failed at this point, so *osError keeps whatever the caller had in it.
  if (length != static_cast<long>(kPreferenceSize)) return kErrPrefsLength;
  if (std::fseek(file, 0, SEEK_SET) != 0) {
    SetOsError(osError);
    return kErrPrefsSeek;
  }
  uint8_t bytes[kPreferenceSize];
  if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) {
    SetOsError(osError);
    return kErrPrefsRead;
  }
  // *record is touched only from here on, once all the bytes are in hand.
  Scramble(settings, bytes);
  LoadPreferences(bytes, record);
  return kOk;
}

}  // namespace

// The key takes bytes 0-7, the allowance 8-15 and the reserve 16-23. LoadPreferences must use the
// same offsets, or files already written are misread.
void StorePreferences(const Preferences& record, uint8_t out[kPreferenceSize]) {
  std::memcpy(out, record.machineKey, sizeof record.machineKey);
  kem::PutU64(out + 8, BitsOf(record.allowance));
  kem::PutU64(out + 16, BitsOf(record.reserve));
}

void LoadPreferences(const uint8_t in[kPreferenceSize], Preferences* record) {
  std::memcpy(record->machineKey, in, sizeof record->machineKey);
  record->allowance = DoubleOf(kem::GetU64(in + 8));
  record->reserve = DoubleOf(kem::GetU64(in + 16));
}

int32_t PreferenceFilePath(std::string* path, uint32_t* osError) {
  std::string windows = platform::WindowsFolder();
  if (windows.empty() || windows.size() > kMaxPath) {
    SetOsError(osError);
    return kErrWindowsFolder;
  }
  if (windows.back() != '\\') windows.push_back('\\');
  *path = windows + kPreferenceFileName;
  return kOk;
}

int32_t ReadPreferenceFile(const std::string& path, const SandboxSettings& settings, Preferences* record,
                           uint32_t* osError) {
  FILE* file = platform::OpenFile(path.c_str(), "rb");
  if (!file) {
    // Only a missing file is made anew: one that is there but will not
    // open now holds this machine's key, which a new file would lose.
    if (platform::Exists(path.c_str())) {
      SetOsError(osError);
      return kErrPrefsReopen;
    }
    int32_t code = CreateWithDefaults(path, settings, osError);
    if (code != kOk) return code;
    // The new record is read back like any other, so the caller gets what the file holds rather
    // than the values just drawn.
    code = Reopen(path, &file, osError);
    if (code != kOk) return code;
  }
  const int32_t code = ReadOpenFile(file, settings, record, osError);
  std::fclose(file);
  return code;
}

int32_t WritePreferenceFile(const std::string& path, const SandboxSettings& settings, const Preferences& record,
                            uint32_t* osError) {
  int32_t code = ReplaceWithRecord(path, settings, record, osError);
  if (code != kOk) return code;
  FILE* file = nullptr;
  // By now the new record has been committed, so a failure to open is reported but does not bring
  // the old one back.
  code = Reopen(path, &file, osError);
  if (file) std::fclose(file);
  return code;
}

int32_t ReadPrefs(const SandboxSettings& settings, Preferences* record, uint32_t* osError) {
  std::string path;
  const int32_t code = PreferenceFilePath(&path, osError);
  return code != kOk ? code : ReadPreferenceFile(path, settings, record, osError);
}

int32_t WritePrefs(const SandboxSettings& settings, const Preferences& record, uint32_t* osError) {
  std::string path;
  const int32_t code = PreferenceFilePath(&path, osError);
  return code != kOk ? code : WritePreferenceFile(path, settings, record, osError);
}

}  // namespace sandbox
