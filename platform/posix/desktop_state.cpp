// The foreground window and the internet connection attempt on POSIX:
// there is no desktop, so only a desktop agent can answer.
#include "platform/desktop_agent.h"
#include "platform/foreground.h"
#include "platform/internet.h"

namespace platform {

bool ForegroundBelongsToOtherProcess() {
  int32_t other = 0;
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    if (agent->ForegroundIsOtherProcess(&other) == kKemOk) return other != 0;
  }
  return false;
}

bool AttemptInternetConnection() {
  uint32_t result = 1;
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    if (agent->AttemptInternetConnection(&result) == kKemOk) return result == 0;
  }
  return false;
}

}  // namespace platform
