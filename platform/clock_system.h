// What each backend gives the neutral clock (platform/clock.cpp): the
// system's time, used when no desktop agent gives its own. Private to the
// platform layer.
#ifndef PLATFORM_CLOCK_SYSTEM_H
#define PLATFORM_CLOCK_SYSTEM_H

#include <cstdint>

namespace platform {

// CalendarTime and TickCount as the system keeps them.
int64_t SystemCalendarTime();
uint32_t SystemTickCount();

}  // namespace platform

#endif  // PLATFORM_CLOCK_SYSTEM_H
