// The URL and desktop methods of the machine's movies that send the user
// to the site's pages, and the interface language.
#ifndef VAULTKEEP_SCRIPT_URL_METHODS_H
#define VAULTKEEP_SCRIPT_URL_METHODS_H

#include "vaultkeep/script/dispatch.h"

namespace vk {

// The interface language text, as a string.
void GetUiLanguage(KemCallRecord* call, VaultkeepInstance* instance);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_URL_METHODS_H
