// What each backend gives the neutral browser control
// (platform/browser_control.cpp): the system's own, used when no desktop
// agent answers. Private to the platform layer.
#ifndef PLATFORM_BROWSER_CONTROL_SYSTEM_H
#define PLATFORM_BROWSER_CONTROL_SYSTEM_H

#include "platform/browser_control.h"

namespace platform {

// The functions of platform/browser_control.h as the system carries them
// out. SystemInstallMouseWatch calls `watch` from the system's hook.
bool SystemStartBrowserContainer();
WindowHandle SystemCreateBrowserWindow(WindowHandle parent, const char* title, uint32_t style, int32_t x, int32_t y,
                                       int32_t width, int32_t height);
void SystemDestroyBrowserWindow(WindowHandle window);
bool SystemMoveBrowserWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height);
WindowHandle SystemParentWindow(WindowHandle window);
bool SystemBrowserLocation(WindowHandle window, char* buffer, uint32_t size);
bool SystemNavigateBrowser(WindowHandle window, const char* address);
MouseHook SystemInstallMouseWatch(MouseWatch watch, const char* moduleName);
void SystemRemoveMouseWatch(MouseHook hook);

}  // namespace platform

#endif  // PLATFORM_BROWSER_CONTROL_SYSTEM_H
