/*
 * Reads the guide service's address and the answer's time limit from the settings, each with a
 * built-in text to fall back on.
 */
#include "vaultkeep/guide/guide_settings.h"

#include "vaultkeep/desktop/settings.h"

namespace vk {

TString GuideServiceUrl() {
  TString url = ReadSetting("guideservice", "http://guide.zontrix.example");
  url.Append(TString("/svc/zontrix/"));
  return url;
}

int32_t GuideFetchSeconds() {
  const int32_t seconds = ReadSetting("guidefetchseconds", "60").NumberValue();
  return seconds < 1 ? 1 : seconds;
}

}  // namespace vk
