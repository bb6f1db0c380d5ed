// TVolumeControl: the machine's one volume setting (the playback device's
// speaker line), a watch on it for changes made elsewhere, and the screen
// geometry the movies place the machine's window by. Before the movies set
// the volume, PrepareVolume makes sure the sound is neither starved by a
// low wave-out level nor muted.
//
// Without a mixer, a speaker line or a wave-out source the controls stay
// empty: reads give 0 or "not muted", writes are refused, nothing is
// reported.
#ifndef VAULTKEEP_DESKTOP_VOLUME_CONTROL_H
#define VAULTKEEP_DESKTOP_VOLUME_CONTROL_H

#include <cstdint>

#include "platform/mixer.h"
#include "platform/screen.h"

namespace vk {

// One line's controls: the mixer they belong to and the volume and mute
// slots (one channel of 32 bits each). An empty block has no mixer and no
// slot found.
struct TMixerControls {
  platform::MixerHandle mixer = 0;
  platform::MixerControl volume;
  platform::MixerControl mute;
};

class TVolumeControl {
 public:
  static constexpr uint32_t kFullVolume = 65535;
  static constexpr uint32_t kHalfVolume = 32768;
  // The question PrepareVolume asks when a line is muted.
  static constexpr char kUnmuteQuestion[] = "Your volume is muted.  Would you like to unmute it?";

  // Called (on the thread that made the volume control) when one of the
  // mixer's controls changed.
  using ChangeCallback = void (*)();

  // Opens the mixer with its notification target and finds the speaker
  // line's controls and those of its last wave-out source. Ready when the
  // speaker line was found.
  TVolumeControl();
  // Closes the mixer and its notification target.
  virtual ~TVolumeControl();
  TVolumeControl(const TVolumeControl&) = delete;
  TVolumeControl& operator=(const TVolumeControl&) = delete;

  bool IsReady() const { return ready_ != 0; }
  const TMixerControls& Speaker() const { return speaker_; }
  const TMixerControls& WaveOut() const { return waveOut_; }

  // The volume (0 to 65535); 0 when it cannot be read.
  uint32_t GetVolume(const TMixerControls& controls) const;
  // Whether the mixer accepted the value.
  bool SetVolume(const TMixerControls& controls, uint32_t value);
  // Whether the mute value is non-zero; false when it cannot be read.
  bool MuteIsOn(const TMixerControls& controls) const;
  // Whether the mixer accepted it.
  bool SetMute(const TMixerControls& controls, bool on);

  // A wave-out level below half scale is raised to half scale and the
  // speaker level changed so that their product stays the same; then, when
  // either line is muted, the person is asked (Yes/No, no caption) whether
  // to unmute, and Yes unmutes both.
  void PrepareVolume();

  // The process-wide function the mixer's notification calls; null stops
  // the calls.
  static void SetChangeCallback(ChangeCallback callback);

  // The usable desktop: the work area, its bottom 2 pixels higher when an
  // automatically hidden application bar sits on any edge (so the hidden
  // bar can still be reached).
  void GetWorkArea(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;

  // Fills `count` rectangles: all zero, then the monitors' bounds in
  // enumeration order while there is room; then the first rectangle becomes
  // the work area once for each rectangle whose left and top are both 0
  // (the monitor at the desktop origin, and every one left unfilled).
  // Without monitor enumeration only the work area is given, first.
  void GetMonitorBounds(platform::ScreenRect* rects, int32_t count) const;

 private:
  static void MixerChanged(void* context);

  // The notification window with the mixer opened for it.
  platform::MixerHandle mixer_ = 0;
  uint8_t ready_ = 0;
  TMixerControls speaker_;
  TMixerControls waveOut_;
};

}  // namespace vk

#endif  // VAULTKEEP_DESKTOP_VOLUME_CONTROL_H
