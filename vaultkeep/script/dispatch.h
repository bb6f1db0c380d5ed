// Vaultkeep's script Call: the access check that keeps movies outside the
// machine from calling it, then the handler of the method index.
#ifndef VAULTKEEP_SCRIPT_DISPATCH_H
#define VAULTKEEP_SCRIPT_DISPATCH_H

#include "vaultkeep/script/instance.h"

namespace vk {

// A method's handler: it reads its arguments from the call record and may
// replace the record's result.
using Handler = void (*)(KemCallRecord* call, VaultkeepInstance* instance);

// 0 for every method that is built: handlers report through their
// results, logs and dialogs. A method (or ZxCommand command) whose work is
// not built answers kKemNotImplemented and leaves the result untouched. A
// refused call shows the "Vaultkeep: Access Denied" box and leaves the
// result untouched; an index past the table does nothing.
KemResult Dispatch(VaultkeepInstance* instance, KemCallRecord* call);

// Whether the host is the authoring environment: its host information
// item 1 is "Author" in any case.
bool IsAuthoring(VaultkeepInstance* instance);

// Whether the active movie may call method `index`.
bool AccessAllowed(VaultkeepInstance* instance, int32_t index);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_DISPATCH_H
