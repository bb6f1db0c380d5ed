// The five entry points of Webpane.
#include "frame/module_entry.h"
#include "webpane/classes.h"

KEM_DEFINE_MODULE_EXPORTS(webpane::kClassTable)
