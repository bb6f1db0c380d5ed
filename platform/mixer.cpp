// The mixer: the desktop agent's when the agent answers for it (with a
// mixer, or with none), else the system's.
#include "platform/mixer.h"

#include <new>

#include "platform/desktop_agent.h"
#include "platform/mixer_system.h"

namespace platform {
namespace {

// The object behind a MixerHandle: the agent's mixer or the system's.
struct Mixer {
  // Read only by AgentChanged; the system mixer is handed the caller's function and context
  // directly.
  MixerChangeFunction onChange = nullptr;
  void* context = nullptr;
  // The agent that opened its mixer for this handle, with the mixer's id.
  IKemDesktopAgent* agent = nullptr;
  uint32_t agentMixer = 0;
  // At most one of agent and system is set. Both stay null when the agent answers that there is no
  // mixer, and every lookup and value call then gives false.
  SystemMixer* system = nullptr;
};

// The handle is the object's address, so 0 becomes null, which each caller checks before use.
Mixer* MixerOf(MixerHandle handle) { return reinterpret_cast<Mixer*>(handle); }

// The context is the Mixer that OpenMixer gave the agent, not the caller's own context, which is
// passed on from inside it.
void KEM_CALL AgentChanged(void* context) {
  const Mixer* mixer = static_cast<Mixer*>(context);
  if (mixer->onChange) mixer->onChange(mixer->context);
}

// The agent's controls are numbered line * 2 + control.
MixerControl AgentControl(int32_t line, int32_t control) {
  MixerControl c;
  c.id = static_cast<uint32_t>(line * 2 + control);
  c.found = true;
  return c;
}

bool FindAgentLine(const Mixer* mixer, int32_t line, MixerLineControls* controls) {
  int32_t present = 0;
  // A failed call and an absent line both count as not found; the controls then stay as the caller
  // reset them.
  if (mixer->agent->MixerHasLine(mixer->agentMixer, line, &present) != kKemOk || !present) return false;
  controls->volume = AgentControl(line, kKemMixerVolume);
  controls->mute = AgentControl(line, kKemMixerMute);
  return true;
}

}  // namespace

MixerHandle OpenMixer(MixerChangeFunction onChange, void* context) {
  Mixer* mixer = new (std::nothrow) Mixer;
  if (!mixer) return 0;
  mixer->onChange = onChange;
  mixer->context = context;
  if (IKemDesktopAgent* agent = DesktopAgent()) {
    uint32_t id = 0;
    // The callback fields are filled in before this call, so a change reported while it runs
    // already finds them. Only a status other than kKemOk falls through to the system's mixer.
    if (agent->OpenMixer(&AgentChanged, mixer, &id) == kKemOk) {
      // The agent answers for the mixer, with one or with none.
      if (id != 0) {
        mixer->agent = agent;
        mixer->agentMixer = id;
      }
      return reinterpret_cast<MixerHandle>(mixer);
    }
  }
  // The handle is nonzero even when no mixer was opened; MixerIsOpen tells the difference.
  mixer->system = OpenSystemMixer(onChange, context);
  return reinterpret_cast<MixerHandle>(mixer);
}

void CloseMixer(MixerHandle handle) {
  Mixer* mixer = MixerOf(handle);
  if (!mixer) return;
  // The agent's mixer is closed before the delete because the agent holds this object's address as
  // its callback context.
  if (mixer->agent) mixer->agent->CloseMixer(mixer->agentMixer);
  CloseSystemMixer(mixer->system);
  delete mixer;
}

bool MixerIsOpen(MixerHandle handle) {
  const Mixer* mixer = MixerOf(handle);
  return mixer && (mixer->agent || (mixer->system && SystemMixerIsOpen(mixer->system)));
}

bool FindSpeakerControls(MixerHandle handle, MixerLineControls* controls) {
  *controls = MixerLineControls();
  const Mixer* mixer = MixerOf(handle);
  if (!mixer) return false;
  if (mixer->agent) return FindAgentLine(mixer, kKemMixerSpeaker, controls);
  return mixer->system && FindSystemSpeakerControls(mixer->system, controls);
}

bool FindWaveOutControls(MixerHandle handle, MixerLineControls* controls) {
  *controls = MixerLineControls();
  const Mixer* mixer = MixerOf(handle);
  if (!mixer) return false;
  if (mixer->agent) return FindAgentLine(mixer, kKemMixerWaveOut, controls);
  return mixer->system && FindSystemWaveOutControls(mixer->system, controls);
}

bool GetMixerValue(MixerHandle handle, const MixerControl& control, uint32_t* value) {
  *value = 0;
  const Mixer* mixer = MixerOf(handle);
  if (!mixer || !control.found) return false;
  if (mixer->agent) {
    // A local receives the agent's answer, so *value stays 0 when the call fails.
    uint32_t v = 0;
    if (mixer->agent->GetMixerControl(mixer->agentMixer, static_cast<int32_t>(control.id / 2),
                                      static_cast<int32_t>(control.id % 2), &v) != kKemOk) {
      return false;
    }
    *value = v;
    return true;
  }
  return mixer->system && GetSystemMixerValue(mixer->system, control, value);
}

bool SetMixerValue(MixerHandle handle, const MixerControl& control, uint32_t value) {
  const Mixer* mixer = MixerOf(handle);
  if (!mixer || !control.found) return false;
  if (mixer->agent) {
    return mixer->agent->SetMixerControl(mixer->agentMixer, static_cast<int32_t>(control.id / 2),
                                         static_cast<int32_t>(control.id % 2), value) == kKemOk;
  }
  return mixer->system && SetSystemMixerValue(mixer->system, control, value);
}

}  // namespace platform
