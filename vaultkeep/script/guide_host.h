// The machine's guide: the one guide scheduler of the module, run on the
// host's world (the desktop agent's clock, the title machine's connection
// flag, the host's download cache, the movies' "remind" callback, the
// reminder program's queue), and the start-up and end pieces around it.
#ifndef VAULTKEEP_SCRIPT_GUIDE_HOST_H
#define VAULTKEEP_SCRIPT_GUIDE_HOST_H

#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

class TGuideScheduler;

// The module's scheduler (made on first use, never enabled until InitGuide).
TGuideScheduler& Guide();

// At StartupZontrix: enables the guide, initialises it as master or slave
// (slave while a "reminderqueue" is registered) and registers the guide
// movie as a temporary title under the site's name.
void InitGuide();
// Message 7: the guide, when enabled, is initialised again the same way.
void RestartGuide();
// The guide's turn in the periodic notification.
void GuideTick();
// "confirmconnection" with "guide".
void ReminderOpenedGuide();
// The last scripting instance ends.
void ReminderClosedNotifier();
// The preferences changed.
void NoPingSettingChanged(const TDataValueMap* preferences);

// The statement that asks the host to fetch `url`: preloadnetthing and the
// address as a quoted literal that the address cannot end.
TString PreloadStatement(const TString& url);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_GUIDE_HOST_H
