// The machine save: the save action of a title that plays in a session.
#ifndef VAULTKEEP_SAVING_MACHINE_SAVE_H
#define VAULTKEEP_SAVING_MACHINE_SAVE_H

#include "vaultkeep/saving/save_module.h"

namespace vk {

class TSession;

class TDoMachineSave : public TDoSave {
 public:
  // `session` (not owned) outlives the action.
  explicit TDoMachineSave(TSession* session) : session_(session) {}
  // Makes the machine-save context for the session; false, without calling
  // the module, when the session fetched no URL. Otherwise the module's
  // save entry gets the machine's save source and the context.
  bool Do(const ZxSaveModuleFuncs* module) override;

 private:
  TSession* session_;
};

}  // namespace vk

#endif  // VAULTKEEP_SAVING_MACHINE_SAVE_H
