// The system's side of platform/browser_launch.h, for when no desktop
// agent answers.
#ifndef PLATFORM_BROWSER_LAUNCH_SYSTEM_H
#define PLATFORM_BROWSER_LAUNCH_SYSTEM_H

#include "platform/browser_launch.h"

namespace platform {

uint32_t SystemSendDdeRequests(const std::string& service, const std::vector<DdeRequestItem>& requests,
                               uint32_t timeoutMs);

}  // namespace platform

#endif  // PLATFORM_BROWSER_LAUNCH_SYSTEM_H
