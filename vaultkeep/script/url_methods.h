// The page and site methods: GoPageURL (22) opens a title's own address in
// the user's browser; GoSendURL (23), GoSearchURL (24) and GoHomeURL (25)
// open the site's send, search and home pages (remote_texts.h). And
// GetUiLanguage (method 31): the interface language the machine's movies
// show their texts in.
#ifndef VAULTKEEP_SCRIPT_URL_METHODS_H
#define VAULTKEEP_SCRIPT_URL_METHODS_H

#include "vaultkeep/script/dispatch.h"

namespace vk {

// The title that the property list names (categoryname, moviename) opens
// at its identifying address, reusing the browser's window; nothing
// without a database or such a title.
void GoPageURL(KemCallRecord* call, VaultkeepInstance* instance);
// The site's send page for that title, by the kind of its address.
void GoSendURL(KemCallRecord* call, VaultkeepInstance* instance);
// The site's search page for the search term (the empty term too).
void GoSearchURL(KemCallRecord* call, VaultkeepInstance* instance);
// The site's home page.
void GoHomeURL(KemCallRecord* call, VaultkeepInstance* instance);

// The interface language text, as a string.
void GetUiLanguage(KemCallRecord* call, VaultkeepInstance* instance);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_URL_METHODS_H
