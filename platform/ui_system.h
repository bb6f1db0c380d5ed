// What each backend gives the neutral message box (platform/ui.cpp): the
// system's own box, used when there is no desktop agent. Private to the
// platform layer.
#ifndef PLATFORM_UI_SYSTEM_H
#define PLATFORM_UI_SYSTEM_H

#include <cstdint>

namespace platform {

// Shows the box as MessageBox describes it without an agent; `text` and
// `caption` are never null.
int32_t SystemMessageBox(const char* text, const char* caption, uint32_t style);

}  // namespace platform

#endif  // PLATFORM_UI_SYSTEM_H
