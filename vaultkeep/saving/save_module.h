// The save module binding: each save loads "ZxSave.dll" from the machine
// folder, hands a save action the module's table, and frees the library.
#ifndef VAULTKEEP_SAVING_SAVE_MODULE_H
#define VAULTKEEP_SAVING_SAVE_MODULE_H

#include "frame/kem_save_source.h"

namespace vk {

// A save action: Do calls the save module's save entry with a save source
// and a context of its own kind.
class TDoSave {
 public:
  virtual ~TDoSave() = default;
  // Runs the save through `module` (never null); false when there was
  // nothing to save.
  virtual bool Do(const ZxSaveModuleFuncs* module) = 0;
};

// Counts the attempt in the player's "statistics\savesattempted", loads
// machine folder + "ZxSave.dll" and runs `action` with its table (when
// GetSaveModuleFuncs gives one). False, loading nothing, when the machine
// folder is unknown or not absolute; false when the library or its export
// is missing; true otherwise, whatever the save did.
bool RunSaveModule(TDoSave& action);

}  // namespace vk

#endif  // VAULTKEEP_SAVING_SAVE_MODULE_H
