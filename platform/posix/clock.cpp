// The clock: the desktop agent's when there is one, else the system's.
#include "platform/clock.h"

#include <time.h>

#include <cerrno>

#include "platform/desktop_agent.h"

namespace platform {

int64_t CalendarTime() {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    int64_t seconds = 0;
    if (agent->CalendarTime(&seconds) == kKemOk) return seconds;
  }
  return static_cast<int64_t>(time(nullptr));
}

uint32_t TickCount() {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    uint32_t ticks = 0;
    if (agent->TickCount(&ticks) == kKemOk) return ticks;
  }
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
