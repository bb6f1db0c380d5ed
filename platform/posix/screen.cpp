// The system's screen on POSIX: one 1024 x 768 monitor at the origin,
// whose work area is the whole screen, and no application bar.
#include "platform/screen_system.h"

namespace platform {
namespace {

const ScreenRect kScreen = {0, 0, 1024, 768};

}  // namespace

ScreenRect SystemWorkArea() { return kScreen; }

bool SystemAutoHideBarOn(ScreenEdge) { return false; }

bool SystemCanEnumerateMonitors() { return true; }

int32_t SystemEnumerateMonitors(ScreenRect* bounds, int32_t capacity) {
  if (capacity < 1) return 0;
  bounds[0] = kScreen;
  return 1;
}

}  // namespace platform
