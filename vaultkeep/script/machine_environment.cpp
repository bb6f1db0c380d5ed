/*
 * Gives the database its way out to the rest of the module: script callbacks, the host's
 * movie-file information and the guide's reaction to changed preferences.
 */
#include "vaultkeep/script/machine_environment.h"

#include <cstddef>

#include "vaultkeep/script/callbacks.h"
#include "vaultkeep/script/guide_host.h"
#include "vaultkeep/script/module_state.h"

namespace vk {
namespace {

// The two texts the host's movie-file information fills.
constexpr size_t kMovieInfoTextSize = 256;

}  // namespace

void TMachineEnvironment::FireCallback(const char* name, const TDataValueMap& data) { vk::FireCallback(name, data); }

int32_t TMachineEnvironment::MovieFileZoomFlag(const TString& path) {
  int32_t flag = 1;
  TKemInterfaces* interfaces = Module().interfaces;
  IKemTitleMachine* titleMachine = interfaces ? interfaces->titleMachine : nullptr;
  if (!titleMachine) return flag;
  int32_t number = 0;
  char text1[kMovieInfoTextSize] = "";
  char text2[kMovieInfoTextSize] = "";
  // The call's own result is not looked at: if it leaves the flag alone, the preset 1 is returned.
  // The number and the two texts are received only to be dropped.
  titleMachine->GetMovieFileInfo(path.Text(), &flag, &number, text1, text2);
  return flag;
}

void TMachineEnvironment::PreferencesChanged(const TDataValueMap& preferences) { NoPingSettingChanged(&preferences); }

TMachineEnvironment& MachineEnvironment() {
  static TMachineEnvironment environment;
  return environment;
}

}  // namespace vk
