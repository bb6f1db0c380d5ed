// The reminder program: "ZxReminder.exe" in the machine folder, outside
// this system, which owns the queue "reminderqueue".
#ifndef VAULTKEEP_DATABASE_REMINDER_H
#define VAULTKEEP_DATABASE_REMINDER_H

namespace vk {

// Starts machine folder (the registry value "zontrixviviruzay") +
// "ZxReminder.exe" with the single argument "go", without waiting for it.
// False, reporting nothing, when there is no machine folder, no such file
// or it cannot be started.
bool StartReminder();

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_REMINDER_H
