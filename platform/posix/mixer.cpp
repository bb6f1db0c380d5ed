// The system's mixer on POSIX: there is none, so it opens as not ready: it
// finds no line and every read and write fails.
#include "platform/mixer_system.h"

#include <new>

namespace platform {

struct SystemMixer {};

SystemMixer* OpenSystemMixer(MixerChangeFunction, void*) { return new (std::nothrow) SystemMixer; }

void CloseSystemMixer(SystemMixer* mixer) { delete mixer; }

bool SystemMixerIsOpen(const SystemMixer*) { return false; }

bool FindSystemSpeakerControls(const SystemMixer*, MixerLineControls*) { return false; }

bool FindSystemWaveOutControls(const SystemMixer*, MixerLineControls*) { return false; }

bool GetSystemMixerValue(const SystemMixer*, const MixerControl&, uint32_t*) { return false; }

bool SetSystemMixerValue(const SystemMixer*, const MixerControl&, uint32_t) { return false; }

}  // namespace platform
