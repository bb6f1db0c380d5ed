// The local zone on POSIX, from the C library's zone data.
#include "platform/clock.h"

#include <time.h>

#include <cerrno>

namespace platform {

LocalZone LocalZoneAt(int64_t time) {
  LocalZone zone{0, false};
  // localtime_r reads the zone once; tzset reads TZ again, so a change of
  // the setting counts from the next call on, as on Windows.
  tzset();
  const time_t instant = static_cast<time_t>(time);
  tm local{};
  if (!localtime_r(&instant, &local)) return zone;
  const int64_t offset = local.tm_gmtoff;
  if (local.tm_isdst <= 0) {
    zone.standardOffset = static_cast<int32_t>(offset);
    return zone;
  }
  zone.daylightSaving = true;
  // The same wall-clock fields put back together as standard time: mktime
  // then takes the offset of the nearest instant without daylight saving,
  // so the difference is the standard offset whatever the saving is.
  tm standard = local;
  standard.tm_isdst = 0;
  errno = 0;
  const time_t asStandard = mktime(&standard);
  if (asStandard == static_cast<time_t>(-1) && errno != 0) {
    zone.standardOffset = static_cast<int32_t>(offset - 3600);
    return zone;
  }
  zone.standardOffset = static_cast<int32_t>(time + offset - static_cast<int64_t>(asStandard));
  return zone;
}

}  // namespace platform
