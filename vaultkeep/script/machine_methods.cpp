/*
 * Handlers that only log their call: neither reads the call record, so the result stays untouched.
 */
#include "vaultkeep/script/machine_methods.h"

#include "vaultkeep/script/machine_log.h"

namespace vk {

void SetCurrentViviruzayToZontrixRoot(KemCallRecord*, VaultkeepInstance*) {
  LogCall("SetCurrentViviruzayToZontrixRoot");
}

void GiveUpSomeCpuTime(KemCallRecord*, VaultkeepInstance*) { LogCall("GiveUpSomeCPUTime"); }

}  // namespace vk
