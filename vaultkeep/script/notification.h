// What the host's periodic notification and a stream opening set going:
// the callbacks for an offline stream and a volume change, the stream-open
// check with its offline question, and one queued message per notification.
// And the URL permission hook the machine installs through the glue.
#ifndef VAULTKEEP_SCRIPT_NOTIFICATION_H
#define VAULTKEEP_SCRIPT_NOTIFICATION_H

#include <cstdint>

namespace vk {

// The periodic notification, in its order.
void PeriodicNotification();

// A stream is being opened for `address`: while no check is under way, an
// offline host asks the person whether to connect.
void StreamOpening(const char* address);

// Answers the host whether a movie may fetch `address` for `domain`: 1
// allows. The site's own addresses are allowed; then the hook that was
// installed before the machine's decides.
int32_t UrlPermission(const char* domain, const char* address);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_NOTIFICATION_H
