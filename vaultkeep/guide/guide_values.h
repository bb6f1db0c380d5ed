// The guide's stored values: texts kept under the site's registry key
// (HKEY_CURRENT_USER "Software\" + the site's name) in its subkey "guide",
// one subkey per name whose default value holds the text. The guide
// scheduler writes them after each ping and reminder; other parts of the
// machine read the guide movie's address, its size and the advertisement
// address from them.
#ifndef VAULTKEEP_GUIDE_GUIDE_VALUES_H
#define VAULTKEEP_GUIDE_GUIDE_VALUES_H

#include <cstdint>

#include "vaultkeep/core/tstring.h"

namespace vk {

// The stored text of `name`; the empty text when it is missing.
TString GetGuideValue(const char* name);
// Stores `text` under `name` (the empty text included).
void SetGuideValue(const char* name, const TString& text);
// Stores `text` only when it is not empty.
void SetGuideValueIfNotEmpty(const char* name, const TString& text);

// Whether the site's key holds the subkey "qamode" (the machine is a test
// installation of the site).
bool GuideQaMode();

// "machineguideurl": true when it is not empty.
bool GetMachineGuideUrl(TString* url);
// "adurl": true when it is not empty.
bool GetAdUrl(TString* url);
// "width" and "height" as decimal numbers; 770 and 360 when missing or 0.
// Always true.
bool GetGuideSize(int32_t* width, int32_t* height);

}  // namespace vk

#endif  // VAULTKEEP_GUIDE_GUIDE_VALUES_H
