/*
 * Answers a script call with the play menu, built from the module's database and wrapped in a
 * property list.
 */
#include "vaultkeep/script/menu_methods.h"

#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/database/play_menu.h"
#include "vaultkeep/desktop/settings.h"
#include "vaultkeep/script/module_state.h"

namespace vk {

void GetInfoMenuDB(KemCallRecord* call, VaultkeepInstance*) {
  TMachineDatabase* database = Module().database;
  if (!database) return;
  TString menu;
  // A failed build leaves the result untouched too.
  if (!BuildPlayMenu(*database, SiteName(), &menu)) return;
  TTypeUtils(Module().interfaces).MakePropListWithText("ItemDB", menu.Text(), &call->result);
}

}  // namespace vk
