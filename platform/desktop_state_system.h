// What each backend gives the neutral foreground and internet calls
// (platform/desktop_state.cpp): the system's answers, used when no desktop
// agent gives its own. Private to the platform layer.
#ifndef PLATFORM_DESKTOP_STATE_SYSTEM_H
#define PLATFORM_DESKTOP_STATE_SYSTEM_H

namespace platform {

// ForegroundBelongsToOtherProcess and AttemptInternetConnection as the
// system answers them.
bool SystemForegroundBelongsToOtherProcess();
bool SystemAttemptInternetConnection();

}  // namespace platform

#endif  // PLATFORM_DESKTOP_STATE_SYSTEM_H
