// Vaultkeep's module-wide state: it lives from the creation of the first
// scripting instance to the destruction of the last one.
#ifndef VAULTKEEP_SCRIPT_MODULE_STATE_H
#define VAULTKEEP_SCRIPT_MODULE_STATE_H

#include "frame/kem_desktop_agent.h"
#include "frame/kem_glue.h"
#include "frame/kem_notification.h"
#include "vaultkeep/core/kem_interfaces.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/core/tstring.h"

namespace mq {
class TMessageQueue;
}

namespace vk {

class TMachineDatabase;
class TVolumeControl;

// Where a stream-open check stands.
constexpr int32_t kStreamOpenIdle = 0;
constexpr int32_t kStreamOpenChecking = 1;
constexpr int32_t kStreamOpenDone = 2;

struct ModuleState {
  int32_t instanceCount = 0;
  TKemInterfaces* interfaces = nullptr;
  // Callback name to TVerbolCallback (owned).
  TMap* callbacks = nullptr;
  // Decimal movie index to TSession (owned): the playback sessions.
  TMap* sessions = nullptr;
  // The tick count when the periodic notification last applied the
  // current session's tempo again.
  uint32_t tempoTick = 0;
  // The notification client registered for the periodic notification,
  // held until the module ends (the instance that gave it may end first).
  IKemNotificationClient* notificationClient = nullptr;
  // Set when a stream was not available offline; the next notification
  // fires "openstream".
  bool offline = false;
  int32_t streamOpenState = kStreamOpenIdle;
  // The URL permission hook that was installed before the machine's.
  KemUrlHook previousUrlHook = nullptr;
  bool urlHookInstalled = false;
  // Whether StartupZontrix handed the title machine the providers.
  bool providersHandedOver = false;
  // "zontrixqueue", made by the first StartupZontrix.
  mq::TMessageQueue* queue = nullptr;
  // The machine's volume setting and screen geometry, made at module start.
  TVolumeControl* volumeControl = nullptr;
  // The speaker volume last known: set by "setwavevolume" and by the volume
  // watch, which raises the flag when the volume changed elsewhere.
  uint32_t rememberedLevel = 0;
  bool volumeChanged = false;
  // Calendar seconds of the last "throttlecredits".
  int64_t lastThrottleTime = 0;
  // The host's stand-in for the person at the machine, when it offers one.
  IKemDesktopAgent* desktopAgent = nullptr;
  // The machine's folder, ending in a backslash; empty while unknown.
  TString rootFolder;
  // Cleared by the first StartupZontrix.
  bool firstStart = true;
  // The machine database (owned), made by the first StartupZontrix in the
  // machine's environment (machine_environment.h).
  TMachineDatabase* database = nullptr;
};

ModuleState& Module();

// Whether the host's title machine reports the connection up (false
// without one).
bool HostIsOnline();

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_MODULE_STATE_H
