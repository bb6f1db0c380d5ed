// The machine methods that do no more than leave their call line in the
// machine log.
#ifndef VAULTKEEP_SCRIPT_MACHINE_METHODS_H
#define VAULTKEEP_SCRIPT_MACHINE_METHODS_H

#include "vaultkeep/script/dispatch.h"

namespace vk {

// Kept for the machine's older movies; the root is fixed at start-up.
void SetCurrentViviruzayToZontrixRoot(KemCallRecord* call, VaultkeepInstance* instance);
// The save application's idle call: it returns at once rather than
// sleeping on the host's thread.
void GiveUpSomeCpuTime(KemCallRecord* call, VaultkeepInstance* instance);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_MACHINE_METHODS_H
