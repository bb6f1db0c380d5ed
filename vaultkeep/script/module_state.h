// Vaultkeep's module-wide state: it lives from the creation of the first
// scripting instance to the destruction of the last one.
#ifndef VAULTKEEP_SCRIPT_MODULE_STATE_H
#define VAULTKEEP_SCRIPT_MODULE_STATE_H

#include "frame/kem_desktop_agent.h"
#include "frame/kem_notification.h"
#include "vaultkeep/core/kem_interfaces.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/desktop/message_queue.h"

namespace vk {

struct ModuleState {
  int32_t instanceCount = 0;
  // Whether the glue companion was bound at module start.
  bool glueAvailable = false;
  TKemInterfaces* interfaces = nullptr;
  // Callback name to TVerbolCallback (owned).
  TMap* callbacks = nullptr;
  // The notification client registered for the periodic notification,
  // held until the module ends (the instance that gave it may end first).
  IKemNotificationClient* notificationClient = nullptr;
  // "zontrixqueue", made by the first StartupZontrix.
  TMessageQueue* queue = nullptr;
  // The host's stand-in for the person at the machine, when it offers one.
  IKemDesktopAgent* desktopAgent = nullptr;
  // The machine's folder, ending in a backslash; empty while unknown.
  TString rootFolder;
  // Cleared by the first StartupZontrix.
  bool firstStart = true;
};

ModuleState& Module();

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_MODULE_STATE_H
