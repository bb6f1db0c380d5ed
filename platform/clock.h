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

}  // namespace platform

#endif  // PLATFORM_CLOCK_H
