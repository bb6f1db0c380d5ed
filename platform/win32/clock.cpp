// The system's clock on Win32, and sleeping.
#include "platform/clock_system.h"

#include "platform/clock.h"
#include "platform/win32/win32_api.h"

namespace platform {

int64_t SystemCalendarTime() {
  // From the system time in 100 ns units since 1601, whatever width the C
  // runtime's time_t has.
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const uint64_t units = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<int64_t>(units / 10000000u) - 11644473600LL;
}

uint32_t SystemTickCount() { return ::GetTickCount(); }

void SleepMilliseconds(uint32_t ms) { ::Sleep(ms); }

}  // namespace platform
