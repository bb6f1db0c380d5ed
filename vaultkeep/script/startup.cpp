#include "vaultkeep/script/startup.h"

#include "queue/message_queue.h"
#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/database/file_rewrite.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/saving/glue.h"
#include "vaultkeep/script/dispatch.h"
#include "vaultkeep/script/guide_host.h"
#include "vaultkeep/script/machine_environment.h"
#include "vaultkeep/script/machine_log.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/notification.h"
#include "vaultkeep/script/providers.h"

namespace vk {

namespace {

int32_t KEM_CALL MachineUrlHook(const char* domain, const char* address) {
  try {
    return UrlPermission(domain ? domain : "", address ? address : "");
  } catch (...) {
    return 0;
  }
}

}  // namespace

void StartupZontrix(KemCallRecord*, VaultkeepInstance* instance) {
  ModuleState& module = Module();

  // 1. The machine log, where the database also says which of its files
  //    it could not rewrite.
  LogOpen();
  LogCall("StartupZontrix");
  SetRewriteFailureLog(&LogComment);

  // 2. Outside the authoring environment the title machine plays the
  //    machine's own mode.
  const bool authoring = IsAuthoring(instance);
  IKemTitleMachine* titleMachine = module.interfaces ? module.interfaces->titleMachine : nullptr;
  if (!authoring && titleMachine) titleMachine->SetModeFlag(1);

  // 3. The URL permission hook, once per module; the hook it replaces is
  //    asked after the machine's own rules.
  if (!module.urlHookInstalled) {
    GlueSetUrlHook(&MachineUrlHook, &module.previousUrlHook);
    module.urlHookInstalled = true;
  }

  // 4. The provider functions.
  if (titleMachine) {
    const KemTitleMachineProviders providers = MachineProviders(authoring);
    titleMachine->SetProviders(&providers);
    module.providersHandedOver = true;
  }

  // 5. At the first start the machine folder is where the movie says: the
  //    machine's movies live in its "support\zkpmedia\" folder.
  if (module.firstStart) {
    module.firstStart = false;
    const TString moviePath = TTypeUtils(module.interfaces).ActiveMoviePath();
    const TString root = ParentFolder(ParentFolder(ParentFolder(moviePath)));
    if (root.Length() > 0) {
      module.rootFolder = root;
      SetMachineFolder(root.Text());
    }
  }

  // 6. The content folders and the database. Without a machine folder
  //    there is nowhere to keep them: "content" would land at the root of
  //    the drive.
  if (module.rootFolder.Length() > 0) {
    module.database = OpenMachineDatabase(module.database, module.rootFolder, MachineEnvironment());
  }

  // 7. The guide, which registers its movie as a temporary title.
  InitGuide();

  // 8. The machine's message queue, after clearing away the registrations
  //    of queues whose owners died.
  if (!module.queue) {
    mq::TMessageQueue::RemoveStaleQueues();
    module.queue = new mq::TMessageQueue(mq::kMachineQueueName);
  }
}

}  // namespace vk
