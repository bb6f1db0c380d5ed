// The five entry points of Vaultkeep.
#include "frame/module_entry.h"
#include "vaultkeep/script/classes.h"

KEM_DEFINE_MODULE_EXPORTS(vk::kClassTable)
