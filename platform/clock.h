// The clock: calendar seconds and the millisecond tick count, both taken
// from the desktop agent when there is one.
#ifndef PLATFORM_CLOCK_H
#define PLATFORM_CLOCK_H

#include <cstdint>

namespace platform {

// Seconds since 1970-01-01 UTC.
int64_t CalendarTime();

// Milliseconds since an arbitrary start, wrapping at 32 bits.
uint32_t TickCount();

// Suspends the calling thread.
void SleepMilliseconds(uint32_t ms);

// The local time zone at one instant.
struct LocalZone {
  int32_t standardOffset;  // seconds east of UTC, daylight saving left out
  bool daylightSaving;     // whether daylight saving is in effect then
};

// The local zone at `time` (seconds since 1970 UTC), as the system's zone
// setting gives it at the moment of the call: POSIX reads the TZ variable
// (or /etc/localtime) afresh each time; Win32 asks for the zone the system
// is set to (under Wine, the one the TZ variable named when the program
// started). A zone the system cannot say gives UTC without daylight
// saving.
LocalZone LocalZoneAt(int64_t time);

}  // namespace platform

#endif  // PLATFORM_CLOCK_H
