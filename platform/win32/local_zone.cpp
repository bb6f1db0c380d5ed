// The local zone on Win32, from the system's zone setting; the C runtime
// is not asked, since it reads TZ in a form of its own and its time_t is
// 32 bits.
#include "platform/clock.h"

#include <cstdint>

#include "platform/win32/win32_api.h"

namespace platform {
namespace {

constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
constexpr int64_t kUnitsPerSecond = 10000000;  // FILETIME counts 100 ns

// The instant as a FILETIME, when it lies within what FILETIME holds.
bool ToFileTime(int64_t time, FILETIME* out) {
  if (time < -kSecondsFrom1601To1970 || time > INT64_MAX / kUnitsPerSecond - kSecondsFrom1601To1970) return false;
  const uint64_t units = static_cast<uint64_t>(time + kSecondsFrom1601To1970) * kUnitsPerSecond;
  out->dwLowDateTime = static_cast<DWORD>(units);
  out->dwHighDateTime = static_cast<DWORD>(units >> 32);
  return true;
}

int64_t FromFileTime(const FILETIME& file) {
  const uint64_t units = (static_cast<uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  return static_cast<int64_t>(units / kUnitsPerSecond) - kSecondsFrom1601To1970;
}

}  // namespace

LocalZone LocalZoneAt(int64_t time) {
  LocalZone zone{0, false};
  TIME_ZONE_INFORMATION info;
  if (::GetTimeZoneInformation(&info) == TIME_ZONE_ID_INVALID) return zone;
  // UTC = local time + bias, in minutes.
  zone.standardOffset = -(info.Bias + info.StandardBias) * 60;
  if (info.DaylightDate.wMonth == 0) return zone;  // the zone has no daylight saving

  // Daylight saving is in effect when the instant's local time is not its
  // standard time.
  FILETIME utcFile;
  SYSTEMTIME utc;
  SYSTEMTIME local;
  FILETIME localFile;
  if (!ToFileTime(time, &utcFile) || !::FileTimeToSystemTime(&utcFile, &utc) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) || !::SystemTimeToFileTime(&local, &localFile)) {
    return zone;
  }
  zone.daylightSaving = FromFileTime(localFile) - time != zone.standardOffset;
  return zone;
}

}  // namespace platform
