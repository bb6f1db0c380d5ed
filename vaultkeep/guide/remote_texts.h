// Remote texts: texts the machine shows and addresses of the site's pages,
// each of which the registry may override (HKEY_CURRENT_USER
// "Software\Orvalis\Corvane 8\uicontrol\<name>"), else a built-in default.
// And the interface language the site's addresses carry.
#ifndef VAULTKEEP_GUIDE_REMOTE_TEXTS_H
#define VAULTKEEP_GUIDE_REMOTE_TEXTS_H

#include <cstdint>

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

// The site addresses OpenRemoteUrl builds, by kind.
enum RemoteAddressKind : int32_t {
  kSendPageUrl = 0,    // sending a title whose address is its page
  kSendMovieUrl = 1,   // ... its first URL
  kSendParamUrl = 2,   // ... its "kpsendurl" parameter
  kSearchUrl = 3,
  kHomeUrl = 4,
  kUpsellUrl = 5,
  kCheckForUpdatesUrl = 6,
  kAboutUrl = 7,
  kGetMachineUrl = 8,
};

// Opens an address in the browser: (address, reuse window, argument),
// true when the browser took it.
using RemoteLaunch = bool (*)(const TString& address, bool reuseWindow, uintptr_t argument);

// The site address of `kind` for `text` (null counts as empty; it is
// escaped with EscapeUrlText and fills "%2"), in the interface language
// ("%1"; "/en/" then becomes "/"). Kind 6 first marks the existing
// subkeys "nextpingdate" ("0") and "autoupdate" ("y") of the player's key.
// The empty text for a kind outside 0 to 8.
TString RemoteAddress(int32_t kind, const char* text);

// Builds RemoteAddress(kind, text) and hands it to `launch` with the
// reuse-window flag (true for every kind but 6). When the browser does not
// take it, an error box with the remote texts
// "remotebrowserlauncherrormessage" and "...title" is shown. False for an
// empty address (nothing launched, nothing shown) and a refused launch.
bool OpenRemoteUrl(int32_t kind, const char* text, RemoteLaunch launch, uintptr_t argument);

}  // namespace vk

#endif  // VAULTKEEP_GUIDE_REMOTE_TEXTS_H
