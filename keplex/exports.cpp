// The five entry points of Keplex.
#include "frame/module_entry.h"
#include "keplex/classes.h"

KEM_DEFINE_MODULE_EXPORTS(keplex::kClassTable)
