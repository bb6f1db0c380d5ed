// The sound mixer of the machine's playback device: the speaker
// destination line and its wave-out source, each with a volume control
// (0 to 65535) and a mute control (0 or 1), and a notification when a
// control changes.
//
// When a desktop agent is installed and opens its mixer, every operation
// goes to the agent's mixer. Otherwise Win32 uses mixer device 0 of the
// system; POSIX has no mixer (it opens, but finds no line). Both backends
// mean the same: a mixer without the line asked for finds no controls, and
// reads and writes of a control that was not found fail.
#ifndef PLATFORM_MIXER_H
#define PLATFORM_MIXER_H

#include <cstdint>

namespace platform {

// An open mixer with its notification target; 0 is none.
using MixerHandle = uintptr_t;

// Called when one of the mixer's controls changes. On the system's mixer
// the call arrives through the message loop of the thread that opened the
// mixer; the agent calls it when it changes a control itself.
using MixerChangeFunction = void (*)(void* context);

// One control of a line. `found` is false for a control the mixer does
// not have; `id` is the mixer's own number for it.
struct MixerControl {
  uint32_t id = 0;
  bool found = false;
};

// The two controls of one line, volume then mute.
struct MixerLineControls {
  MixerControl volume;
  MixerControl mute;
};

// Makes the notification target (on Win32 a hidden window of the class
// "ZXVOLUME", the class registered while any such window exists: by the
// first call, and again after the last mixer was closed) and opens mixer
// device 0 with it. The handle is given even when no mixer
// could be opened (it then holds only the target, and finds no line); 0
// only when memory ran out. `onChange` may be null.
MixerHandle OpenMixer(MixerChangeFunction onChange, void* context);

// Closes the mixer and destroys its notification target; `onChange` is not
// called again. 0 is ignored.
void CloseMixer(MixerHandle mixer);

// Whether the mixer could be opened at all.
bool MixerIsOpen(MixerHandle mixer);

// The first destination line whose component type is speakers: its volume
// and mute controls. False (both not found) when the mixer is not open, its
// capabilities cannot be read, it has no destination line or none is a
// speaker line.
bool FindSpeakerControls(MixerHandle mixer, MixerLineControls* controls);

// Among the source lines of the speaker destination, the last whose
// component type is wave-out: its volume and mute controls. False (both
// not found) when there is none.
bool FindWaveOutControls(MixerHandle mixer, MixerLineControls* controls);

// A control's value, one channel of 32 bits. False (and 0) when the control
// was not found or the mixer cannot read it.
bool GetMixerValue(MixerHandle mixer, const MixerControl& control, uint32_t* value);

// Sets a control's value, one channel; false when the mixer refuses it.
bool SetMixerValue(MixerHandle mixer, const MixerControl& control, uint32_t value);

}  // namespace platform

#endif  // PLATFORM_MIXER_H
