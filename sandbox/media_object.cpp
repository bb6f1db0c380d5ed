#include "sandbox/media_object.h"

#include <cstring>

#include "sandbox/preferences.h"
#include "sandbox/run_frame.h"
#include "sandbox/settings.h"

namespace sandbox {

int32_t SetUpMediaObject(MediaObjectState* state) {
  state->setUpTried = true;
  const SandboxSettings settings = ReadSandboxSettings();
  Preferences prefs;
  const int32_t code = ReadPrefs(settings, &prefs, &state->lastOSError);
  if (code != 0) return code;
  std::memcpy(state->keys.machineKey, prefs.machineKey, sizeof prefs.machineKey);
  state->keys.settings = settings;
  state->keys.runFrame = DrawRunFrame();
  state->ready = true;
  return 0;
}

bool FinishMediaCall(int32_t code, ScriptCall& call) {
  return code == 0 || call.SetInteger(code);
}

}  // namespace sandbox
