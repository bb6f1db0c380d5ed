// What the host's periodic notification and a stream opening set going:
// the current session's tempo applied again, the callbacks for an offline
// stream and a volume change, the sessions' completed streams, the
// stream-open check with its offline question, and one queued message per
// notification. And the URL permission hook the machine installs through
// the glue.
#ifndef VAULTKEEP_SCRIPT_NOTIFICATION_H
#define VAULTKEEP_SCRIPT_NOTIFICATION_H

#include <cstdint>

namespace vk {

// The periodic notification, in its order.
void PeriodicNotification();

// A stream is being opened for `address`: while no check is under way, an
// offline host asks the person whether to connect, unless the playing
// title has the stream on disk.
void StreamOpening(const char* address);

// Answers the host whether a movie may fetch `address` for `domain`: 1
// allows. The site's own addresses are allowed, and a domain of one of the
// playing title's addresses; then the hook that was installed before the
// machine's decides.
int32_t UrlPermission(const char* domain, const char* address);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_NOTIFICATION_H
