// The clock: the desktop agent's when it answers, else the system's.
#include "platform/clock.h"

#include "platform/clock_system.h"
#include "platform/desktop_agent.h"

namespace platform {

int64_t CalendarTime() {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    int64_t seconds = 0;
    if (agent->CalendarTime(&seconds) == kKemOk) return seconds;
  }
  return SystemCalendarTime();
}

uint32_t TickCount() {
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    uint32_t ticks = 0;
    if (agent->TickCount(&ticks) == kKemOk) return ticks;
  }
  return SystemTickCount();
}

}  // namespace platform
