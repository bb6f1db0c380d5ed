// The machine's desktop: the usable desktop rectangle its movies place the
// window by, and the volume watch that tells them when the volume was
// changed elsewhere.
#ifndef VAULTKEEP_SCRIPT_DESKTOP_METHODS_H
#define VAULTKEEP_SCRIPT_DESKTOP_METHODS_H

#include "vaultkeep/script/dispatch.h"

namespace vk {

// Method 5: writes its call line, then gives the usable desktop area as
// rect(left, top, right, bottom).
void GetUsableDesktopRect(KemCallRecord* call, VaultkeepInstance* instance);

// The volume control's change callback: when the speaker volume differs
// from the level last known, that level is remembered and the
// volume-changed flag raised for the periodic notification to report.
void VolumeWatch();

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_DESKTOP_METHODS_H
