// POSIX has no browser control and no desktop-wide mouse hook: the
// container does not start, no browser window is made, and a watch is
// never installed. A desktop agent plays all of them.
#include "platform/browser_control_system.h"

namespace platform {

bool SystemStartBrowserContainer() { return false; }

WindowHandle SystemCreateBrowserWindow(WindowHandle, const char*, uint32_t, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}

void SystemDestroyBrowserWindow(WindowHandle) {}

bool SystemMoveBrowserWindow(WindowHandle, int32_t, int32_t, int32_t, int32_t) { return false; }

WindowHandle SystemParentWindow(WindowHandle) { return 0; }

bool SystemBrowserLocation(WindowHandle, char* buffer, uint32_t size) {
  if (size) buffer[0] = '\0';
  return false;
}

bool SystemNavigateBrowser(WindowHandle, const char*) { return false; }

MouseHook SystemInstallMouseWatch(MouseWatch, const char*) { return 0; }

void SystemRemoveMouseWatch(MouseHook) {}

}  // namespace platform
