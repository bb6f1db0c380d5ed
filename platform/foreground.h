// The foreground window: whether the person is working in another program.
#ifndef PLATFORM_FOREGROUND_H
#define PLATFORM_FOREGROUND_H

namespace platform {

// True when the foreground window belongs to another process. The desktop
// agent answers when there is one; without it Win32 asks the system and
// POSIX (no desktop) answers false.
bool ForegroundBelongsToOtherProcess();

}  // namespace platform

#endif  // PLATFORM_FOREGROUND_H
