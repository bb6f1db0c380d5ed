// Screen geometry: the work area (the desktop without the task bar), the
// shell's automatically hidden application bars, and the bounds of the
// desktop's monitors.
//
// With a desktop agent installed each query goes to the agent first (an
// agent that does not answer leaves it to the system). Without one, Win32
// asks the system; POSIX has one 1024 x 768 monitor at the origin whose
// work area is the whole screen, and no application bar.
#ifndef PLATFORM_SCREEN_H
#define PLATFORM_SCREEN_H

#include <cstdint>

namespace platform {

// Edges in pixels, right and bottom exclusive.
struct ScreenRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

enum class ScreenEdge : int32_t { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

// The work area of the primary monitor, as the system reports it (nothing
// is taken off for hidden bars). All zero when it cannot be had.
ScreenRect WorkArea();

// Whether an automatically hidden application bar sits on that edge.
bool AutoHideBarOn(ScreenEdge edge);

// Whether the system can enumerate monitors (older systems cannot). The
// Win32 backend looks the enumeration function up by name in the already
// loaded "user32.dll" on the first call and remembers the answer.
bool CanEnumerateMonitors();

// Stores the bounds of the desktop's monitors, in enumeration order, in
// bounds[0..capacity-1] and gives their number; a full array ends the
// enumeration. 0 when the system cannot enumerate monitors.
int32_t EnumerateMonitors(ScreenRect* bounds, int32_t capacity);

}  // namespace platform

#endif  // PLATFORM_SCREEN_H
