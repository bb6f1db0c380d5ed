// POSIX has no window system of its own: a stage window is never made.
#include "platform/stage_window.h"

namespace platform {

WindowHandle CreateStageWindow(const char*, int32_t, int32_t) { return 0; }

void DestroyStageWindow(WindowHandle) {}

void PumpWindowMessages(uint32_t) {}

bool SendStageMouse(WindowHandle, int32_t, int32_t, uint32_t) { return false; }

std::vector<StageChild> StageChildren(WindowHandle) { return {}; }

}  // namespace platform
