// The system's clock on POSIX, and sleeping.
#include "platform/clock_system.h"

#include <time.h>

#include <cerrno>

#include "platform/clock.h"

namespace platform {

int64_t SystemCalendarTime() { return static_cast<int64_t>(time(nullptr)); }

uint32_t SystemTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);  // wraps at 32 bits like GetTickCount
}

void SleepMilliseconds(uint32_t ms) {
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
