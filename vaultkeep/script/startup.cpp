#include "vaultkeep/script/startup.h"

#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/script/machine_log.h"
#include "vaultkeep/script/module_state.h"

namespace vk {

void StartupZontrix(KemCallRecord*, VaultkeepInstance*) {
  ModuleState& module = Module();

  // 1. The machine log.
  LogOpen();
  LogCall("StartupZontrix");

  // 2. Outside the authoring environment the title machine's mode flag is
  //    set: comes with the host's title-machine start-up.
  // 3. The machine's URL permission hook through the glue: comes with the
  //    glue companion.
  // 4. The provider functions for the title machine: come with playback
  //    sessions and path resolution.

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
  if (module.rootFolder.Length() > 0) module.database = OpenMachineDatabase(module.database, module.rootFolder);

  // 7. The guide (InitGuide), which also registers its temporary title:
  //    comes with the guide scheduler.
  // 8. The message queue "zontrixqueue": comes with the queue's use by the
  //    periodic notification.
}

}  // namespace vk
