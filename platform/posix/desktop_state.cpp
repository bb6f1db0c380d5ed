// The foreground window and the internet connection attempt on POSIX:
// there is no desktop, so no other program is in front and no connection
// can be attempted.
#include "platform/desktop_state_system.h"

namespace platform {

bool SystemForegroundBelongsToOtherProcess() { return false; }

bool SystemAttemptInternetConnection() { return false; }

}  // namespace platform
