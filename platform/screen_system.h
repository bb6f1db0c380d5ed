// What each backend gives the neutral screen geometry (platform/screen.cpp):
// the system's answers, used when no desktop agent gives its own. Private
// to the platform layer.
#ifndef PLATFORM_SCREEN_SYSTEM_H
#define PLATFORM_SCREEN_SYSTEM_H

#include <cstdint>

#include "platform/screen.h"

namespace platform {

// WorkArea, AutoHideBarOn, CanEnumerateMonitors and EnumerateMonitors as
// the system answers them.
ScreenRect SystemWorkArea();
bool SystemAutoHideBarOn(ScreenEdge edge);
bool SystemCanEnumerateMonitors();
int32_t SystemEnumerateMonitors(ScreenRect* bounds, int32_t capacity);

}  // namespace platform

#endif  // PLATFORM_SCREEN_SYSTEM_H
