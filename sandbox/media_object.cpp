/*
 * Prepares the state of a media object, shares one desktop agent among the module's instances and
 * turns hub exchanges into script results. MediaInstanceCreated and MediaInstanceDestroyed must be
 * called in pairs, since their count decides when the agent is fetched and released.
 */
#include "sandbox/media_object.h"

#include <cstring>

#include "frame/kem_desktop_agent.h"
#include "platform/desktop_agent.h"
#include "sandbox/hub_call.h"
#include "sandbox/preferences.h"
#include "sandbox/run_frame.h"
#include "sandbox/settings.h"

namespace sandbox {

int32_t SetUpMediaObject(MediaObjectState* state) {
  // Set before the work, so a failed attempt counts as tried; `ready` is set only at the end.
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

namespace {

struct ModuleInstances {
  int32_t count = 0;
  IKemDesktopAgent* agent = nullptr;
};

ModuleInstances& Instances() {
  static ModuleInstances instances;
  return instances;
}

}  // namespace

void MediaInstanceCreated(IKemHostCallback* callback) {
  ModuleInstances& instances = Instances();
  // Only the count's step from 0 to 1 fetches the agent, from that first instance's callback.
  if (instances.count++ > 0) return;
  instances.agent = KemQuery<IKemDesktopAgent>(callback, IID_IKemDesktopAgent);
  platform::SetDesktopAgent(instances.agent);
}

void MediaInstanceDestroyed() {
  ModuleInstances& instances = Instances();
  if (instances.count == 0 || --instances.count > 0) return;
  // The platform layer lets go of the agent before its reference is released.
  platform::SetDesktopAgent(nullptr);
  KemReleaseAndClear(instances.agent);
}

bool FinishMediaCall(int32_t code, ScriptCall& call) {
  // Code 0 leaves the script's result alone; another code becomes the result.
  return code == 0 || call.SetInteger(code);
}

int32_t ShareChildMethod(ScriptCall& call, MediaObjectState* state) {
  HostHubCaller hub(call.callback(), &state->lastKemError);
  const int32_t code = ShareChild(hub, state->keys.runFrame);
  // The script receives the hub's code, while the return value tells only whether that result
  // could be set.
  return call.SetInteger(code) ? 0 : kErrResultValue;
}

int32_t UseSharedChildMethod(ScriptCall& call, MediaObjectState* state) {
  HostHubCaller hub(call.callback(), &state->lastKemError);
  const int32_t code = UseSharedChild(hub, &state->keys.runFrame);
  return call.SetInteger(code) ? 0 : kErrResultValue;
}

}  // namespace sandbox
