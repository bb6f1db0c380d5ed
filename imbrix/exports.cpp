// The five entry points of Imbrix.
#include "frame/module_entry.h"
#include "imbrix/classes.h"

KEM_DEFINE_MODULE_EXPORTS(imbrix::kClassTable)
