// The clock: the desktop agent's when there is one, else the system's.
#include "platform/clock.h"

#include "platform/desktop_agent.h"
#include "platform/win32/win32_api.h"

namespace platform {

int64_t CalendarTime() {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    int64_t seconds = 0;
    if (agent->CalendarTime(&seconds) == kKemOk) return seconds;
  }
  // From the system time in 100 ns units since 1601, whatever width the C
  // runtime's time_t has.
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const uint64_t units = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<int64_t>(units / 10000000u) - 11644473600LL;
}

uint32_t TickCount() {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    uint32_t ticks = 0;
    if (agent->TickCount(&ticks) == kKemOk) return ticks;
  }
  return ::GetTickCount();
}

void SleepMilliseconds(uint32_t ms) { ::Sleep(ms); }

}  // namespace platform
