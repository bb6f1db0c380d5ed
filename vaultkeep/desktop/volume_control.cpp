/*
 * Reads and sets the levels and mutes of the mixer's speaker and wave-out lines, and measures the
 * screen area available. The constructor opens the mixer and looks up the controls once;
 * PrepareVolume then works on those stored controls through the small get and set methods. Mixer
 * changes are forwarded to one callback shared by all instances. GetMonitorBounds is separate from
 * the mixer and takes its first rectangle from GetWorkArea when the test there matches.
 */
#include "vaultkeep/desktop/volume_control.h"

#include "platform/ui.h"

namespace vk {
namespace {

// Held for the whole module, not per object: a later SetChangeCallback replaces the earlier
// callback, and null stops the notices.
TVolumeControl::ChangeCallback gChangeCallback = nullptr;

TMixerControls ControlsOf(platform::MixerHandle mixer, const platform::MixerLineControls& line) {
  TMixerControls controls;
  controls.mixer = mixer;
  controls.volume = line.volume;
  controls.mute = line.mute;
  return controls;
}

}  // namespace

TVolumeControl::TVolumeControl() {
  mixer_ = platform::OpenMixer(&TVolumeControl::MixerChanged, this);
  if (!platform::MixerIsOpen(mixer_)) return;
  platform::MixerLineControls line;
  if (!platform::FindSpeakerControls(mixer_, &line)) return;
  speaker_ = ControlsOf(mixer_, line);
  // The wave-out line is optional: without it waveOut_ keeps its initial state and ready_ is still
  // set. Without a speaker line the constructor has already returned with ready_ unset.
  if (platform::FindWaveOutControls(mixer_, &line)) waveOut_ = ControlsOf(mixer_, line);
  ready_ = 1;
}

TVolumeControl::~TVolumeControl() { platform::CloseMixer(mixer_); }

void TVolumeControl::MixerChanged(void*) {
  if (gChangeCallback) gChangeCallback();
}

void TVolumeControl::SetChangeCallback(ChangeCallback callback) { gChangeCallback = callback; }

uint32_t TVolumeControl::GetVolume(const TMixerControls& controls) const {
  uint32_t value = 0;
  // A failed read gives 0, which a caller cannot tell from a level of 0.
  if (!platform::GetMixerValue(controls.mixer, controls.volume, &value)) return 0;
  return value;
}

bool TVolumeControl::SetVolume(const TMixerControls& controls, uint32_t value) {
  return platform::SetMixerValue(controls.mixer, controls.volume, value);
}

bool TVolumeControl::MuteIsOn(const TMixerControls& controls) const {
  uint32_t value = 0;
  return platform::GetMixerValue(controls.mixer, controls.mute, &value) && value != 0;
}

bool TVolumeControl::SetMute(const TMixerControls& controls, bool on) {
  return platform::SetMixerValue(controls.mixer, controls.mute, on ? 1u : 0u);
}

void TVolumeControl::PrepareVolume() {
  const uint32_t waveOut = GetVolume(waveOut_);
  if (waveOut < kHalfVolume) {
    // Keep the product of the two levels while the wave-out line stands at
    // half scale: speaker' = 2 x (speaker / 65535) x (wave-out / 65535) x 65535.
    const uint32_t speaker = GetVolume(speaker_);
    const double k = 1.0 / 65535.0;
    const double product = (speaker * k) * (waveOut * k);
    // Both levels were read before this first write, so the product rests on the old values. With
    // speaker 40000 and wave-out 16384 the new speaker level is 2 x 40000 x 16384 / 65535, cut to
    // 20000.
    SetVolume(waveOut_, kHalfVolume);
    SetVolume(speaker_, static_cast<uint32_t>(2.0 * product * 65535.0));
  }
  // One question covers both lines: a yes clears both mutes even if only one was on, and any other
  // answer leaves them as they are.
  if (MuteIsOn(waveOut_) || MuteIsOn(speaker_)) {
    if (platform::MessageBox(kUnmuteQuestion, nullptr, platform::kMbYesNo) == platform::kIdYes) {
      SetMute(waveOut_, false);
      SetMute(speaker_, false);
    }
  }
}

void TVolumeControl::GetWorkArea(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
  const platform::ScreenRect area = platform::WorkArea();
  static const platform::ScreenEdge kEdges[] = {platform::ScreenEdge::kBottom, platform::ScreenEdge::kTop,
                                                 platform::ScreenEdge::kLeft, platform::ScreenEdge::kRight};
  // One auto-hide bar on any of the four edges is enough, and the 2 pixels come off the bottom
  // whichever edge it is on: a bottom of 1080 becomes 1078.
  bool hiddenBar = false;
  for (platform::ScreenEdge edge : kEdges) {
    if (platform::AutoHideBarOn(edge)) hiddenBar = true;
  }
  *left = area.left;
  *top = area.top;
  *right = area.right;
  *bottom = hiddenBar ? area.bottom - 2 : area.bottom;
}

void TVolumeControl::GetMonitorBounds(platform::ScreenRect* rects, int32_t count) const {
  if (count < 1) return;
  const bool canEnumerate = platform::CanEnumerateMonitors();
  // Cleared before the enumeration, so entries it does not fill hold no leftovers from the caller.
  // When monitors cannot be enumerated all of them stay unfilled, and the first still gets the
  // work area below.
  for (int32_t i = 0; i < count; ++i) rects[i] = platform::ScreenRect();
  if (canEnumerate) platform::EnumerateMonitors(rects, count);
  // The monitor at the desktop origin (the primary) and every unfilled
  // rectangle put the work area in the first one; writing it there again
  // changes nothing, so one match is enough.
  bool workAreaFirst = false;
  for (int32_t i = 0; i < count && !workAreaFirst; ++i) {
    // The match may be at any index, but the work area goes to rects[0]. With room for two and one
    // monitor found, the unfilled second entry is enough to match.
    workAreaFirst = rects[i].left == 0 && rects[i].top == 0;
  }
  if (workAreaFirst) {
    int32_t left, top, right, bottom;
    GetWorkArea(&left, &top, &right, &bottom);
    rects[0].left = left;
    rects[0].top = top;
    rects[0].right = right;
    rects[0].bottom = bottom;
  }
}

}  // namespace vk
