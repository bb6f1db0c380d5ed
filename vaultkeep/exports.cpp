// The five entry points of Vaultkeep over its class table.
#include "frame/module_entry.h"

namespace {
const kem::ClassTable kTable{nullptr, 0};
}

KEM_DEFINE_MODULE_EXPORTS(kTable)
