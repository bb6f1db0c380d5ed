// A desktop agent for the volume control's tests: a mixer with a speaker
// line and a wave-out source whose levels a test sets, a screen with
// monitors, a work area and auto-hide bars, and a person who answers
// message boxes. It records what the code under test asks and sets.
#ifndef TESTS_VAULTKEEP_DESKTOP_VOLUME_FAKE_AGENT_H
#define TESTS_VAULTKEEP_DESKTOP_VOLUME_FAKE_AGENT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/kem_desktop_agent.h"
#include "platform/desktop_agent.h"
#include "platform/ui.h"

namespace kemtest {

// The mixer calls after OpenMixer demand the handle it gave and an open mixer, and otherwise
// return kFailure; the screen, clock and message box calls need no opening. Tests write the public
// fields before a call and read the recording vectors after it. Nothing here empties those
// vectors, so they grow for as long as the object lives.
class FakeDesktopAgent : public IKemDesktopAgent {
 public:
  static constexpr KemResult kFailure = static_cast<KemResult>(0x80004005u);

  struct Line {
    bool present = true;
    uint32_t volume = 0;
    uint32_t mute = 0;
  };
  struct Box {
    std::string text, caption;
    uint32_t style;
  };
  // One accepted SetMixerControl.
  struct Set {
    int32_t line, control;
    uint32_t value;
    bool operator==(const Set& o) const { return line == o.line && control == o.control && value == o.value; }
  };

  // Refuses every interface, and nulls the output so a caller is not left with a stray pointer.
  KemResult KEM_CALL QueryInterface(const KemGuid*, void** out) override {
    *out = nullptr;
    return kKemNoInterface;
  }
  // No references are counted, because the agent is a fixture member and a Release must not delete
  // it.
  uint32_t KEM_CALL AddRef() override { return 1; }
  uint32_t KEM_CALL Release() override { return 1; }

  // Returns at once with the preset answer. Text and caption become std::strings, so neither may
  // be null, and the caller's buffers may go afterwards.
  KemResult KEM_CALL MessageBox(const char* text, const char* caption, uint32_t style, int32_t* button) override {
    boxes.push_back({text, caption, style});
    *button = answer;
    return kKemOk;
  }
  KemResult KEM_CALL CalendarTime(int64_t* seconds) override {
    *seconds = 0;
    return kKemOk;
  }
  KemResult KEM_CALL TickCount(uint32_t* ticks) override {
    *ticks = 0;
    return kKemOk;
  }

  // A machine without a mixer is a success with handle 0, not a failure. A second open replaces
  // the watch and context of the first.
  KemResult KEM_CALL OpenMixer(KemMixerWatch w, void* c, uint32_t* mixer) override {
    *mixer = 0;
    if (!hasMixer) return kKemOk;
    watch = w;
    context = c;
    open = true;
    *mixer = kMixerId;
    return kKemOk;
  }
  KemResult KEM_CALL CloseMixer(uint32_t mixer) override {
    // A repeated close fails before the counter, so closes counts successful closes alone.
    if (mixer != kMixerId || !open) return kFailure;
    open = false;
    ++closes;
    return kKemOk;
  }
  KemResult KEM_CALL MixerHasLine(uint32_t mixer, int32_t line, int32_t* present) override {
    *present = 0;
    if (mixer != kMixerId || !open) return kFailure;
    *present = LineAt(line).present ? 1 : 0;
    return kKemOk;
  }
  // Any control other than kKemMixerVolume reads the mute value. The output is zeroed first, so a
  // refused read gives 0.
  KemResult KEM_CALL GetMixerControl(uint32_t mixer, int32_t line, int32_t control, uint32_t* value) override {
    *value = 0;
    if (mixer != kMixerId || !open || !LineAt(line).present) return kFailure;
    *value = control == kKemMixerVolume ? LineAt(line).volume : LineAt(line).mute;
    return kKemOk;
  }
  KemResult KEM_CALL SetMixerControl(uint32_t mixer, int32_t line, int32_t control, uint32_t value) override {
    if (mixer != kMixerId || !open || !LineAt(line).present) return kFailure;
    (control == kKemMixerVolume ? LineAt(line).volume : LineAt(line).mute) = value;
    // Refused writes have returned by now and leave no record. Unlike ChangeElsewhere, this call
    // does not notify the watch.
    sets.push_back({line, control, value});
    return kKemOk;
  }

  KemResult KEM_CALL GetWorkArea(KemRect* area) override {
    *area = workArea;
    return kKemOk;
  }
  KemResult KEM_CALL GetAutoHideBar(int32_t edge, int32_t* present) override {
    // Recorded before the lookup, so edges without a bar show up too.
    edgesAsked.push_back(edge);
    *present = 0;
    for (int32_t e : autoHideEdges) {
      if (e == edge) *present = 1;
    }
    return kKemOk;
  }
  // When monitors cannot be enumerated, the count is -1 with a success result, which differs from
  // 0 for an empty list.
  KemResult KEM_CALL GetMonitorCount(int32_t* count) override {
    *count = canEnumerate ? static_cast<int32_t>(monitors.size()) : -1;
    return kKemOk;
  }
  // The index is recorded even when it is refused; on failure the bounds are left untouched.
  KemResult KEM_CALL GetMonitorBounds(int32_t index, KemRect* bounds) override {
    monitorsAsked.push_back(index);
    if (!canEnumerate || index < 0 || static_cast<size_t>(index) >= monitors.size()) return kFailure;
    *bounds = monitors[static_cast<size_t>(index)];
    return kKemOk;
  }

  // What another program does: changes a level and notifies the watch.
  void ChangeElsewhere(int32_t line, uint32_t volume) {
    // The level changes before the watch runs, so a callback that reads the mixer finds the new
    // value.
    LineAt(line).volume = volume;
    if (open && watch) watch(context);
  }

  // Every line number except kKemMixerSpeaker lands on waveOut, so an unknown line is not refused.
  Line& LineAt(int32_t line) { return line == kKemMixerSpeaker ? speaker : waveOut; }

  // Must differ from 0, which OpenMixer uses for no mixer.
  static constexpr uint32_t kMixerId = 7;
  bool hasMixer = true;
  bool open = false;
  int closes = 0;
  KemMixerWatch watch = nullptr;
  void* context = nullptr;
  Line speaker;
  Line waveOut;
  std::vector<Set> sets;

  int32_t answer = platform::kIdNo;
  std::vector<Box> boxes;

  KemRect workArea{0, 0, 1024, 768};
  std::vector<int32_t> autoHideEdges;
  std::vector<int32_t> edgesAsked;
  bool canEnumerate = true;
  std::vector<KemRect> monitors = {KemRect{0, 0, 1024, 768}};
  std::vector<int32_t> monitorsAsked;
};

// Installs the fake agent for the test's duration.
class WithFakeAgent : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetDesktopAgent(&agent_); }
  // Uninstalled before agent_ is destroyed, so the platform layer keeps no pointer to a dead
  // object.
  void TearDown() override { platform::SetDesktopAgent(nullptr); }
  FakeDesktopAgent agent_;
};

}  // namespace kemtest

#endif  // TESTS_VAULTKEEP_DESKTOP_VOLUME_FAKE_AGENT_H
