/*
 * Ties the life of the module to the number of scripting instances: the first create builds the
 * shared state and registers for the periodic notification, the last destroy takes both down. The
 * shared state sits in Module(), and EndModule releases it in a fixed order, users before the
 * things they use. In between, the interface methods are thin entries that pass notifications,
 * stream openings and script calls on. Create, destroy and the two notification entries wrap their
 * main work in a catch-all, because the caller is the host.
 */
#include "vaultkeep/script/instance.h"

#include "platform/desktop_agent.h"
#include "queue/message_queue.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/desktop/settings.h"
#include "vaultkeep/desktop/volume_control.h"
#include "vaultkeep/saving/glue.h"
#include "vaultkeep/script/callbacks.h"
#include "vaultkeep/script/desktop_methods.h"
#include "vaultkeep/script/dispatch.h"
#include "vaultkeep/script/guide_host.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/notification.h"
#include "vaultkeep/script/providers.h"
#include "vaultkeep/script/session.h"

namespace vk {
namespace {

template <class Interface>
Interface* AskSelf(VaultkeepInstance* instance, const KemGuid& iid) {
  return KemQuery<Interface>(instance->header.self, iid);
}

// Fills the module state step by step, so an exception can leave it half built.
// CreateVaultkeepInstance then runs EndModule on what is there: whatever is acquired here needs a
// release there that also copes with a step never reached.
void StartModule(IKemHostCallback* callback) {
  ModuleState& module = Module();
  BindGlue(callback);
  module.desktopAgent = KemQuery<IKemDesktopAgent>(callback, IID_IKemDesktopAgent);
  platform::SetDesktopAgent(module.desktopAgent);
  LoadSettings();
  module.interfaces = new TKemInterfaces(callback);
  module.volumeControl = new TVolumeControl;
  module.rememberedLevel = 0;
  module.volumeChanged = false;
  module.lastThrottleTime = 0;
  TVolumeControl::SetChangeCallback(&VolumeWatch);
  mq::TMessageQueue::RemoveStaleQueues();
  module.callbacks = NewCallbacksMap();
  module.sessions = NewSessionsMap();
  module.tempoTick = 0;
  module.offline = false;
  module.streamOpenState = kStreamOpenIdle;
  module.firstStart = true;
  // Cleared first, so that a folder from an earlier start of the module is not kept when the
  // lookup fails.
  module.rootFolder = TString();
  GetMachineFolder(&module.rootFolder);
}

// The periodic notification drives all background work; the data word
// is the host's.
constexpr uint32_t kNotificationDataWord = 250;

// Runs for the first instance only, after StartModule has made the interfaces. The module takes
// its own reference to the client, because that instance may be destroyed while others still keep
// the module running.
void RegisterForNotification(VaultkeepInstance* instance) {
  ModuleState& module = Module();
  IKemNotificationRegistry* registry = module.interfaces->notifications;
  if (!registry || !instance->notificationClient) return;
  module.notificationClient = instance->notificationClient;
  module.notificationClient->AddRef();
  registry->RegisterClient(module.notificationClient, &NID_KemPeriodic, kNotificationDataWord);
}

void UnregisterFromNotification() {
  ModuleState& module = Module();
  if (!module.notificationClient) return;
  // The interfaces can be null after a start that failed early; the reference is released either
  // way. This has to run before EndModule deletes the interfaces, which supply the registry.
  if (IKemNotificationRegistry* registry = module.interfaces ? module.interfaces->notifications : nullptr) {
    registry->UnregisterClient(module.notificationClient, &NID_KemPeriodic);
  }
  KemReleaseAndClear(module.notificationClient);
}

// Serves both the last destroy and the undoing of a failed start. Pointers are cleared once
// released, so a later first instance begins from an empty state.
void EndModule() {
  ModuleState& module = Module();
  ReminderClosedNotifier();
  UnregisterFromNotification();
  // The callbacks release their host values and the sessions free their
  // parameter handles as they go, so the maps go before the host
  // interfaces.
  delete module.callbacks;
  module.callbacks = nullptr;
  delete module.sessions;
  module.sessions = nullptr;
  // The host must not call providers whose module is going.
  if (module.interfaces && module.interfaces->titleMachine && module.providersHandedOver) {
    const KemTitleMachineProviders none{};
    module.interfaces->titleMachine->SetProviders(&none);
    module.providersHandedOver = false;
  }
  ReleaseProviders();
  delete module.interfaces;
  module.interfaces = nullptr;
  delete module.database;
  module.database = nullptr;
  // Detached before the volume control is deleted, so VolumeWatch does not stay installed past the
  // module's end.
  TVolumeControl::SetChangeCallback(nullptr);
  delete module.volumeControl;
  module.volumeControl = nullptr;
  delete module.queue;
  module.queue = nullptr;
  // The host must not ask a hook whose module is going: the one that was
  // there before comes back.
  if (module.urlHookInstalled) {
    KemUrlHook ours = nullptr;
    GlueSetUrlHook(module.previousUrlHook, &ours);
    module.urlHookInstalled = false;
    module.previousUrlHook = nullptr;
  }
  // The URL hook above is put back through the glue, so the glue can go only after it.
  ReleaseGlue();
  // The platform layer lets go of the agent before the module's reference is released, so it is
  // not left with a pointer to a released object.
  platform::SetDesktopAgent(nullptr);
  KemReleaseAndClear(module.desktopAgent);
}

}  // namespace

KemResult KEM_CALL CreateVaultkeepInstance(void* record) {
  auto* instance = static_cast<VaultkeepInstance*>(record);
  instance->notificationClient = AskSelf<IKemNotificationClient>(instance, IID_IKemNotificationClient);
  instance->openStreamCallback = AskSelf<IKemOpenStreamCallback>(instance, IID_IKemOpenStreamCallback);
  // Without its own two interfaces the instance could never be notified:
  // it is not made.
  if (!instance->notificationClient || !instance->openStreamCallback) {
    KemReleaseAndClear(instance->notificationClient);
    KemReleaseAndClear(instance->openStreamCallback);
    return kKemOutOfMemory;
  }
  // The count is already 1 while StartModule runs. A failed start must set it back to 0, or the
  // next create would find 1 and skip the start.
  if (Module().instanceCount++ == 0) {
    // Nothing may escape into the host: a start that runs out of memory
    // is undone and reported.
    try {
      StartModule(instance->header.callback);
      RegisterForNotification(instance);
    } catch (...) {
      Module().instanceCount = 0;
      EndModule();
      KemReleaseAndClear(instance->notificationClient);
      KemReleaseAndClear(instance->openStreamCallback);
      return kKemOutOfMemory;
    }
  }
  return kKemOk;
}

KemResult KEM_CALL DestroyVaultkeepInstance(void* record) {
  auto* instance = static_cast<VaultkeepInstance*>(record);
  // With two instances the first destroy goes from 2 to 1 and leaves the module running; the
  // second reaches 0 and ends it. The instance's own two references are released in both cases,
  // even when EndModule throws.
  if (--Module().instanceCount == 0) {
    try {
      EndModule();
    } catch (...) {
    }
  }
  KemReleaseAndClear(instance->notificationClient);
  KemReleaseAndClear(instance->openStreamCallback);
  return kKemOk;
}

KemResult KEM_CALL Vaultkeep_IKemNotificationClient::Notify(const KemGuid*, void*) {
  try {
    PeriodicNotification();
  } catch (...) {
  }
  return kKemOk;
}

KemResult KEM_CALL Vaultkeep_IKemOpenStreamCallback::StreamOpening(const char* address) {
  try {
    // The vk:: is needed: inside this method the plain name means the method itself, which would
    // call itself without end.
    vk::StreamOpening(address ? address : "");
  } catch (...) {
  }
  return kKemOk;
}

KemResult KEM_CALL Vaultkeep_IKemHmXScript::Call(KemCallRecord* call) {
  return Dispatch(static_cast<VaultkeepInstance*>(owner()), call);
}

}  // namespace vk
