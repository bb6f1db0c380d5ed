// What each backend gives the neutral mixer (platform/mixer.cpp): the
// system's own mixer, used when no desktop agent answers for the mixer.
// Private to the platform layer.
#ifndef PLATFORM_MIXER_SYSTEM_H
#define PLATFORM_MIXER_SYSTEM_H

#include <cstdint>

#include "platform/mixer.h"

namespace platform {

// The system's mixer device 0 with its notification target.
struct SystemMixer;

// Opens mixer device 0 with a notification target that calls
// `onChange(context)` when a control changes. Given even when no device
// could be opened (it then finds no line); null only when memory ran out.
SystemMixer* OpenSystemMixer(MixerChangeFunction onChange, void* context);

// Closes the device and destroys the target (null is ignored).
void CloseSystemMixer(SystemMixer* mixer);

// Whether the device could be opened.
bool SystemMixerIsOpen(const SystemMixer* mixer);

// The speaker destination's controls and its last wave-out source's, as
// FindSpeakerControls and FindWaveOutControls describe them; `controls`
// arrives cleared.
bool FindSystemSpeakerControls(const SystemMixer* mixer, MixerLineControls* controls);
bool FindSystemWaveOutControls(const SystemMixer* mixer, MixerLineControls* controls);

// One channel of a found control.
bool GetSystemMixerValue(const SystemMixer* mixer, const MixerControl& control, uint32_t* value);
bool SetSystemMixerValue(const SystemMixer* mixer, const MixerControl& control, uint32_t value);

}  // namespace platform

#endif  // PLATFORM_MIXER_SYSTEM_H
