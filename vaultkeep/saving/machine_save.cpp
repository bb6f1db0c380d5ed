/*
 * Runs a save module against a context built on the stack, valid only until Do returns.
 */
#include "vaultkeep/saving/machine_save.h"

#include "vaultkeep/saving/save_context.h"

namespace vk {

bool TDoMachineSave::Do(const ZxSaveModuleFuncs* module) {
  TMachineSaveContext context(session_);
  if (!context.HasFiles()) return false;
  if (module->save) module->save(MachineSaveSource(), &context);
  return true;
}

}  // namespace vk
