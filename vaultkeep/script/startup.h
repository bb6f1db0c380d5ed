// StartupZontrix: the machine's first movie brings the machine up. It opens
// the machine log, hands the host its providers and the URL hook, learns
// the machine folder from the movie's own place at the first start, makes
// the content folders, opens (or rescans) the machine database and makes
// the machine's message queue.
#ifndef VAULTKEEP_SCRIPT_STARTUP_H
#define VAULTKEEP_SCRIPT_STARTUP_H

#include "vaultkeep/script/dispatch.h"

namespace vk {

void StartupZontrix(KemCallRecord* call, VaultkeepInstance* instance);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_STARTUP_H
