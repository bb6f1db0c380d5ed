// A host's stage: the top-level window its sprites' windows live in.
#ifndef PLATFORM_STAGE_WINDOW_H
#define PLATFORM_STAGE_WINDOW_H

#include <cstdint>

#include "platform/browser_control.h"

namespace platform {

// Makes a visible top-level window titled `title` whose client area is
// width by height and which clips its child windows. 0 when the system
// cannot show one: always on POSIX, and on Win32 without a display (as
// under Wine with no X server).
WindowHandle CreateStageWindow(const char* title, int32_t width, int32_t height);

// Destroys a stage window and every window inside it; 0 is no window.
void DestroyStageWindow(WindowHandle window);

}  // namespace platform

#endif  // PLATFORM_STAGE_WINDOW_H
