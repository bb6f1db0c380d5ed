/*
 * Keeps the one ModuleState, built on the first call of Module(), and reads the connection state
 * through its interfaces.
 */
#include "vaultkeep/script/module_state.h"

namespace vk {

ModuleState& Module() {
  static ModuleState state;
  return state;
}

bool HostIsOnline() {
  TKemInterfaces* interfaces = Module().interfaces;
  int32_t online = 0;
  return interfaces && interfaces->titleMachine && interfaces->titleMachine->IsOnline(&online) == kKemOk &&
         online != 0;
}

}  // namespace vk
