// Remote texts: texts the machine shows and addresses of the site's pages,
// each of which the registry may override (HKEY_CURRENT_USER
// "Software\Orvalis\Corvane 8\uicontrol\<name>"), else a built-in default.
// And the interface language the site's addresses carry.
#ifndef VAULTKEEP_GUIDE_REMOTE_TEXTS_H
#define VAULTKEEP_GUIDE_REMOTE_TEXTS_H

#include "vaultkeep/core/tstring.h"

namespace vk {

// The stored text (the empty text for a stored key without a value), else
// the default for the exact name, else the empty text. Read at each call.
TString GetRemoteText(const char* name);

// The interface language: read from the registry entry "uilanguage" once
// per process (initially "en", code 5); gives the code, and the text when
// `text` is not null. Codes: "jp" 2, "fr" 3, "de" 4, "en" 5; any other text
// keeps the code it had.
int32_t GetUiLanguage(TString* text);

// Replaces each of the characters that cannot stand in an address query by
// "%" and two lower-case hexadecimal digits; "%" itself stays.
void EscapeUrlText(TString* text);

}  // namespace vk

#endif  // VAULTKEEP_GUIDE_REMOTE_TEXTS_H
