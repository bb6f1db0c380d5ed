// The provider functions the machine hands the host's title machine at
// start-up: the host calls them while titles play.
#ifndef VAULTKEEP_SCRIPT_PROVIDERS_H
#define VAULTKEEP_SCRIPT_PROVIDERS_H

#include "frame/kem_title_machine.h"

namespace vk {

// The providers; `playerKind` only outside the authoring environment.
KemTitleMachineProviders MachineProviders(bool authoring);

// Frees what the providers made (the session-less parameter block).
void ReleaseProviders();

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_PROVIDERS_H
