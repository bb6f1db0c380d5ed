// GetInfoMenuDB (method 13): the play menu the machine's movies draw. It
// writes nothing to the machine log.
#ifndef VAULTKEEP_SCRIPT_MENU_METHODS_H
#define VAULTKEEP_SCRIPT_MENU_METHODS_H

#include "vaultkeep/script/dispatch.h"

namespace vk {

// [#itemdb: the play menu text]; without a database (before
// StartupZontrix) the result stays as the host set it.
void GetInfoMenuDB(KemCallRecord* call, VaultkeepInstance* instance);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_MENU_METHODS_H
