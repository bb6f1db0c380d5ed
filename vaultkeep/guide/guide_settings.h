// The guide's settings (Vaultkeep's settings mechanism, settings.h): where
// the guide service lives and how long a ping's answer may take.
#ifndef VAULTKEEP_GUIDE_GUIDE_SETTINGS_H
#define VAULTKEEP_GUIDE_GUIDE_SETTINGS_H

#include <cstdint>

#include "vaultkeep/core/tstring.h"

namespace vk {

// The address pinged while no "pingurl" is stored: the setting
// "guideservice" (scheme and host without a trailing slash, built in
// "http://guide.zontrix.example") followed by "/svc/zontrix/".
TString GuideServiceUrl();

// The setting "guidefetchseconds" (built in 60): how long the scheduler
// waits for a ping's answer to reach the download cache. Below 1 it is 1.
int32_t GuideFetchSeconds();

}  // namespace vk

#endif  // VAULTKEEP_GUIDE_GUIDE_SETTINGS_H
