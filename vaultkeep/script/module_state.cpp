#include "vaultkeep/script/module_state.h"

namespace vk {

ModuleState& Module() {
  static ModuleState state;
  return state;
}

}  // namespace vk
