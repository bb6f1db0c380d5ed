/*
 * Answers where movies may place the window, and turns speaker volume changes into a flag in the
 * module state.
 */
#include "vaultkeep/script/desktop_methods.h"

#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/desktop/volume_control.h"
#include "vaultkeep/script/machine_log.h"
#include "vaultkeep/script/module_state.h"

namespace vk {

void GetUsableDesktopRect(KemCallRecord* call, VaultkeepInstance*) {
  LogCall("GetUsableDesktopRect");
  const TVolumeControl* volume = Module().volumeControl;
  if (!volume) return;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  volume->GetWorkArea(&left, &top, &right, &bottom);
  TTypeUtils(Module().interfaces).MakeRect(left, top, right, bottom, &call->result);
}

void VolumeWatch() {
  ModuleState& module = Module();
  if (!module.volumeControl) return;
  const uint32_t level = module.volumeControl->GetVolume(module.volumeControl->Speaker());
  // With 40 remembered and the speaker at 55, 55 is stored and the flag raised; another call at 55
  // does nothing.
  if (level == module.rememberedLevel) return;
  module.rememberedLevel = level;
  module.volumeChanged = true;
}

}  // namespace vk
