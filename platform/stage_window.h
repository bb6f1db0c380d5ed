// A host's stage: the top-level window its sprites' windows live in.
#ifndef PLATFORM_STAGE_WINDOW_H
#define PLATFORM_STAGE_WINDOW_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/browser_control.h"

namespace platform {

// Makes a visible top-level window titled `title` whose client area is
// width by height and which clips its child windows. 0 when the system
// cannot show one: always on POSIX, and on Win32 without a display (as
// under Wine with no X server).
WindowHandle CreateStageWindow(const char* title, int32_t width, int32_t height);

// Destroys a stage window and every window inside it; 0 is no window.
void DestroyStageWindow(WindowHandle window);

// Handles the window messages waiting for the calling thread's windows,
// for `ms` milliseconds (a host's message loop, run between its frames).
void PumpWindowMessages(uint32_t ms);

// Sends the person's mouse at client point x, y of the stage window: the
// cursor moves there and `message` (a mouse message of
// platform/browser_control.h) happens as real input; a press is followed by
// its release and a double-click is two of them. The messages are then
// handled. False when the system cannot send input (always on POSIX).
bool SendStageMouse(WindowHandle stage, int32_t x, int32_t y, uint32_t message);

// A window inside a stage: its handle, its parent's, its class and title,
// and its bounds in the parent's client area (left, top, right, bottom).
struct StageChild {
  WindowHandle window;
  WindowHandle parent;
  std::string className;
  std::string title;
  int32_t bounds[4];
};

// Every window inside `stage`, at any depth, in the system's order; empty
// on POSIX.
std::vector<StageChild> StageChildren(WindowHandle stage);

}  // namespace platform

#endif  // PLATFORM_STAGE_WINDOW_H
