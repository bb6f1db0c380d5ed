// The foreground window and the internet connection attempt: the desktop
// agent's answer when it gives one, else the system's.
#include "platform/desktop_agent.h"
#include "platform/desktop_state_system.h"
#include "platform/foreground.h"
#include "platform/internet.h"

namespace platform {

bool ForegroundBelongsToOtherProcess() {
  int32_t other = 0;
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    if (agent->ForegroundIsOtherProcess(&other) == kKemOk) return other != 0;
  }
  return SystemForegroundBelongsToOtherProcess();
}

bool AttemptInternetConnection() {
  uint32_t result = 1;
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    if (agent->AttemptInternetConnection(&result) == kKemOk) return result == 0;
  }
  return SystemAttemptInternetConnection();
}

}  // namespace platform
