// Browsers on POSIX: the association is read from the emulated registry,
// and there is no DDE server to ask.
#include "platform/browser_launch.h"

#include "platform/browser_launch_system.h"
#include "platform/registry.h"

namespace platform {

bool ReadClassesRootText(const char* path, std::string* text) {
  RegHandle key = 0;
  if (!RegOpenKey(kHkeyClassesRoot, path, &key)) return false;
  const bool read = RegGetDefaultText(key, text);
  RegCloseKey(key);
  return read;
}

uint32_t SystemSendDdeRequests(const std::string&, const std::vector<DdeRequestItem>&, uint32_t) { return 0; }

}  // namespace platform
