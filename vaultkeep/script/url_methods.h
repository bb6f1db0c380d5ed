// GetUiLanguage (method 31): the interface language the machine's movies
// show their texts in.
#ifndef VAULTKEEP_SCRIPT_URL_METHODS_H
#define VAULTKEEP_SCRIPT_URL_METHODS_H

#include "vaultkeep/script/dispatch.h"

namespace vk {

// The interface language text, as a string.
void GetUiLanguage(KemCallRecord* call, VaultkeepInstance* instance);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_URL_METHODS_H
