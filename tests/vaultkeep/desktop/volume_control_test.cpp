// TVolumeControl over a desktop agent's mixer and screen: the volume and
// mute controls, PrepareVolume's arithmetic and its unmute question, the
// change notification, the work area with its auto-hide rule and the
// monitor bounds with their work-area substitution.
#include "vaultkeep/desktop/volume_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/vaultkeep/desktop/volume_fake_agent.h"

namespace {

using kemtest::FakeDesktopAgent;
using Set = FakeDesktopAgent::Set;
using vk::TVolumeControl;

// Runs TVolumeControl against a fake agent whose fields stand for the mixer and the screen. A test
// sets lines, work area, edges or monitors on agent_, calls the control, and compares the agent's
// fields and logs afterwards: sets holds the accepted writes, boxes the questions shown,
// edgesAsked and monitorsAsked the screen queries. The logs grow as calls are made, so loops clear
// those whose entries would carry over from an earlier case. Where a mixer or line is to be
// missing, that is set before the control is constructed.
class VolumeControlTest : public kemtest::WithFakeAgent {};

TEST_F(VolumeControlTest, FindsBothLinesAndReadsAndWritesTheirControls) {
  agent_.speaker.volume = 40000;
  // The two lines hold different levels and mute states, so a control that mixed them up would
  // read the wrong one.
  agent_.waveOut.volume = 1234;
  agent_.waveOut.mute = 1;
  TVolumeControl volume;
  ASSERT_TRUE(volume.IsReady());
  EXPECT_EQ(volume.GetVolume(volume.Speaker()), 40000u);
  EXPECT_EQ(volume.GetVolume(volume.WaveOut()), 1234u);
  EXPECT_FALSE(volume.MuteIsOn(volume.Speaker()));
  EXPECT_TRUE(volume.MuteIsOn(volume.WaveOut()));

  EXPECT_TRUE(volume.SetVolume(volume.Speaker(), 65535));
  EXPECT_TRUE(volume.SetMute(volume.WaveOut(), false));
  EXPECT_TRUE(volume.SetMute(volume.Speaker(), true));
  EXPECT_EQ(agent_.speaker.volume, 65535u);
  EXPECT_EQ(agent_.waveOut.mute, 0u);
  EXPECT_EQ(agent_.speaker.mute, 1u);
  // Each write went to its own line and control.
  const std::vector<Set> expected = {{kKemMixerSpeaker, kKemMixerVolume, 65535},
                                     {kKemMixerWaveOut, kKemMixerMute, 0},
                                     {kKemMixerSpeaker, kKemMixerMute, 1}};
  EXPECT_EQ(agent_.sets, expected);
}

TEST_F(VolumeControlTest, WithoutAMixerNothingIsReadyReadsAreZeroAndWritesRefused) {
  agent_.hasMixer = false;
  // The speaker is left loud and muted on purpose: the 0 and the false below can then come only
  // from the missing mixer, not from the line's own state.
  agent_.speaker.volume = 40000;
  agent_.speaker.mute = 1;
  TVolumeControl volume;
  EXPECT_FALSE(volume.IsReady());
  EXPECT_EQ(volume.GetVolume(volume.Speaker()), 0u);
  EXPECT_FALSE(volume.MuteIsOn(volume.Speaker()));
  EXPECT_FALSE(volume.SetVolume(volume.Speaker(), 100));
  EXPECT_FALSE(volume.SetMute(volume.Speaker(), false));
  // The wave-out reads 0, below half scale, but every write is refused
  // and nothing reads as muted, so nobody is asked.
  volume.PrepareVolume();
  EXPECT_TRUE(agent_.sets.empty());
  EXPECT_TRUE(agent_.boxes.empty());
}

TEST_F(VolumeControlTest, WithoutASpeakerLineItIsNotReadyAndSkipsTheWaveOut) {
  agent_.speaker.present = false;
  // The wave-out line is there and well above zero, yet it must read 0 and refuse writes, because
  // without a speaker line the control does not go on to it.
  agent_.waveOut.volume = 50000;
  TVolumeControl volume;
  EXPECT_FALSE(volume.IsReady());
  EXPECT_EQ(volume.GetVolume(volume.WaveOut()), 0u);
  EXPECT_FALSE(volume.SetVolume(volume.WaveOut(), 1));
}

TEST_F(VolumeControlTest, AMissingWaveOutSourceReadsZeroSoPrepareVolumeSilencesTheSpeaker) {
  // The wave-out level of a missing source reads 0: below half scale, so
  // the speaker gets 2 x (40000 / 65535) x 0 x 65535 = 0, and the
  // wave-out write is refused.
  agent_.waveOut.present = false;
  agent_.speaker.volume = 40000;
  TVolumeControl volume;
  // The speaker line alone makes the control ready; a missing wave-out source does not prevent it.
  ASSERT_TRUE(volume.IsReady());
  volume.PrepareVolume();
  EXPECT_EQ(agent_.speaker.volume, 0u);
  // A refused write leaves no entry, so the speaker's is the only one. PrepareVolume goes on to
  // the speaker even though the wave-out write before it failed.
  const std::vector<Set> expected = {{kKemMixerSpeaker, kKemMixerVolume, 0}};
  EXPECT_EQ(agent_.sets, expected);
}

TEST_F(VolumeControlTest, PrepareVolumeRaisesALowWaveOutAndKeepsTheProductOfTheLevels) {
  struct Case {
    uint32_t waveOut, speaker;
    // The levels after the call. The loudness heard depends on both lines together, so raising one
    // lowers the other: 16384 x 40000 and 32768 x 20000 are both 655360000. Fractions are dropped,
    // so the product can come out slightly smaller, as with 18310.9 stored as 18310.
    uint32_t waveOutAfter, speakerAfter;
    bool changes;
  };
  // speaker' = integer part of 2 x speaker x wave-out / 65535.
  const Case cases[] = {
      {16384, 40000, 32768, 20000, true},  // 20000.3
      {20000, 30000, 32768, 18310, true},  // 18310.9
      {0, 65535, 32768, 0, true},
      {16384, 0, 32768, 0, true},
      {40000, 50000, 40000, 50000, false},  // at or above half scale: untouched
      {32768, 1000, 32768, 1000, false},
      {65535, 65535, 65535, 65535, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "wave-out " << c.waveOut << ", speaker " << c.speaker);
    agent_.waveOut.volume = c.waveOut;
    agent_.speaker.volume = c.speaker;
    // The log would otherwise still hold the writes of the previous case and the comparison below
    // would fail.
    agent_.sets.clear();
    TVolumeControl volume;
    volume.PrepareVolume();
    EXPECT_EQ(agent_.waveOut.volume, c.waveOutAfter);
    EXPECT_EQ(agent_.speaker.volume, c.speakerAfter);
    if (c.changes) {
      // The wave-out first, then the speaker.
      const std::vector<Set> expected = {{kKemMixerWaveOut, kKemMixerVolume, 32768},
                                         {kKemMixerSpeaker, kKemMixerVolume, c.speakerAfter}};
      EXPECT_EQ(agent_.sets, expected);
    } else {
      // Half scale is 32768, and a wave-out exactly there already counts as high enough. Nothing
      // is written then, not even the unchanged levels.
      EXPECT_TRUE(agent_.sets.empty());
    }
    EXPECT_TRUE(agent_.boxes.empty());
  }
}

TEST_F(VolumeControlTest, AMutedLineBringsTheQuestionAndYesUnmutesBoth) {
  struct Case {
    uint32_t speakerMute, waveOutMute;
    int32_t answer;
    // True when at least one of the lines is muted. Two muted lines still bring a single question.
    bool asked;
    uint32_t speakerAfter, waveOutAfter;
  };
  const Case cases[] = {
      {1, 0, platform::kIdYes, true, 0, 0},
      {0, 1, platform::kIdYes, true, 0, 0},
      {1, 1, platform::kIdYes, true, 0, 0},
      {1, 1, platform::kIdNo, true, 1, 1},
      {0, 1, platform::kIdNo, true, 0, 1},
      {0, 0, platform::kIdYes, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "speaker mute " << c.speakerMute << ", wave-out mute " << c.waveOutMute
                                      << ", answer " << c.answer);
    agent_.speaker = {true, 30000, c.speakerMute};
    // Above half scale, so the volume step writes nothing and sets can hold only mute writes.
    agent_.waveOut = {true, 50000, c.waveOutMute};
    agent_.answer = c.answer;
    agent_.boxes.clear();
    agent_.sets.clear();
    TVolumeControl volume;
    volume.PrepareVolume();
    // Stops the test on a wrong count, because boxes[0] is read next and must exist.
    ASSERT_EQ(agent_.boxes.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(agent_.boxes[0].text, "Your volume is muted.  Would you like to unmute it?");
      EXPECT_EQ(agent_.boxes[0].caption, "");
      EXPECT_EQ(agent_.boxes[0].style, platform::kMbYesNo);
    }
    EXPECT_EQ(agent_.speaker.mute, c.speakerAfter);
    EXPECT_EQ(agent_.waveOut.mute, c.waveOutAfter);
    // Yes writes to both lines, wave-out first, even to one that was not muted: with only the
    // speaker muted there are still two entries. After No there are none, and the mutes stay as
    // they were.
    if (c.asked && c.answer == platform::kIdYes) {
      const std::vector<Set> expected = {{kKemMixerWaveOut, kKemMixerMute, 0}, {kKemMixerSpeaker, kKemMixerMute, 0}};
      EXPECT_EQ(agent_.sets, expected);
    } else {
      EXPECT_TRUE(agent_.sets.empty());
    }
    // Neither level moved: the wave-out stood above half scale.
    EXPECT_EQ(agent_.speaker.volume, 30000u);
  }
}

TEST_F(VolumeControlTest, ALowAndMutedWaveOutIsRaisedBeforeTheQuestion) {
  agent_.speaker = {true, 40000, 0};
  // Below half scale and muted at once, so both steps of PrepareVolume have work to do in one
  // call.
  agent_.waveOut = {true, 16384, 1};
  agent_.answer = platform::kIdYes;
  TVolumeControl volume;
  volume.PrepareVolume();
  // Both level writes come before both mute writes, so the levels are already settled when sound
  // returns. The speaker's mute is written although it was 0 from the start.
  const std::vector<Set> expected = {{kKemMixerWaveOut, kKemMixerVolume, 32768},
                                     {kKemMixerSpeaker, kKemMixerVolume, 20000},
                                     {kKemMixerWaveOut, kKemMixerMute, 0},
                                     {kKemMixerSpeaker, kKemMixerMute, 0}};
  EXPECT_EQ(agent_.sets, expected);
  EXPECT_EQ(agent_.boxes.size(), 1u);
}

// The callback is a plain function without arguments, so its count has to live outside the test.
// It is reset at the start of the test that uses it.
int gChanges = 0;
void CountChange() { ++gChanges; }

TEST_F(VolumeControlTest, AChangeElsewhereCallsTheProcessWideCallbackUntilTheControlIsGone) {
  gChanges = 0;
  TVolumeControl::SetChangeCallback(&CountChange);
  {
    TVolumeControl volume;
    // Changes the level from outside the control and notifies it; the control then reads the new
    // 1000.
    agent_.ChangeElsewhere(kKemMixerSpeaker, 1000);
    EXPECT_EQ(gChanges, 1);
    EXPECT_EQ(volume.GetVolume(volume.Speaker()), 1000u);

    // Without a callback the notification does nothing.
    TVolumeControl::SetChangeCallback(nullptr);
    agent_.ChangeElsewhere(kKemMixerSpeaker, 2000);
    EXPECT_EQ(gChanges, 1);
    // Puts the callback back so that the last check means something: were it still null, the count
    // would stay at 1 even if the watch had survived.
    TVolumeControl::SetChangeCallback(&CountChange);
  }
  // Destroying the control closed the mixer: its watch is gone.
  EXPECT_EQ(agent_.closes, 1);
  EXPECT_FALSE(agent_.open);
  agent_.ChangeElsewhere(kKemMixerSpeaker, 3000);
  EXPECT_EQ(gChanges, 1);
  // The callback belongs to the class and not to one control, so it would outlast this test if it
  // were not cleared.
  TVolumeControl::SetChangeCallback(nullptr);
}

// --- Screen geometry ---

TEST_F(VolumeControlTest, AnAutoHiddenBarOnAnyEdgeTakesTwoPixelsOffTheBottom) {
  struct Case {
    // The edges on which a bar hides itself. The cost is taken off the bottom whichever edge it
    // is, so 740 becomes 738 even for a bar at the left, and the other three sides stay.
    std::vector<int32_t> edges;
    int32_t bottom;
  };
  const Case cases[] = {
      {{}, 740},
      {{kKemEdgeBottom}, 738},
      {{kKemEdgeTop}, 738},
      {{kKemEdgeLeft}, 738},
      {{kKemEdgeRight}, 738},
      {{kKemEdgeLeft, kKemEdgeBottom}, 738},  // two bars still cost 2 pixels
  };
  // Four different numbers, none of them zero, so that swapped or unset outputs show.
  agent_.workArea = KemRect{4, 6, 1020, 740};
  // One control serves all cases, so the edges must be asked for anew on each call and not
  // remembered from construction.
  TVolumeControl volume;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.edges.size() << " bars, first edge "
                                      << (c.edges.empty() ? -1 : c.edges[0]));
    agent_.autoHideEdges = c.edges;
    agent_.edgesAsked.clear();
    int32_t left = -1, top = -1, right = -1, bottom = -1;
    volume.GetWorkArea(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 4);
    EXPECT_EQ(top, 6);
    EXPECT_EQ(right, 1020);
    EXPECT_EQ(bottom, c.bottom);
    // All four edges are asked in this order in every case, even after one has answered that it
    // holds a bar.
    const std::vector<int32_t> order = {kKemEdgeBottom, kKemEdgeTop, kKemEdgeLeft, kKemEdgeRight};
    EXPECT_EQ(agent_.edgesAsked, order);
  }
}

// The platform's rectangle and the agent's are separate types, so they are compared side by side.
bool SameRect(const platform::ScreenRect& a, const KemRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Writes the rectangles out for failure messages; rects must hold at least count of them.
std::string Show(const platform::ScreenRect* rects, int32_t count) {
  std::string text;
  for (int32_t i = 0; i < count; ++i) {
    text += "(" + std::to_string(rects[i].left) + "," + std::to_string(rects[i].top) + "," +
            std::to_string(rects[i].right) + "," + std::to_string(rects[i].bottom) + ") ";
  }
  return text;
}

TEST_F(VolumeControlTest, MonitorBoundsPutTheWorkAreaFirstWhenAMonitorIsAtTheOriginOrASlotIsLeft) {
  // Ends at 738 where the monitor at the origin ends at 768, which tells the work area from that
  // monitor's own bounds.
  const KemRect area{0, 0, 1024, 738};
  const KemRect zero{0, 0, 0, 0};
  struct Case {
    const char* what;
    std::vector<KemRect> monitors;
    // The number of slots handed to the call. Only monitors that fit are considered: with two
    // slots and the origin monitor third, it is not reached, and slot 0 keeps the first monitor.
    // When the origin monitor is second, the work area goes into slot 0 and slot 1 keeps the full
    // 768 height.
    int32_t count;
    std::vector<KemRect> expected;
  };
  const Case cases[] = {
      {"one monitor", {{0, 0, 1024, 768}}, 3, {area, zero, zero}},
      {"primary enumerated second",
       {{1024, 0, 2304, 1024}, {0, 0, 1024, 768}},
       2,
       {area, {0, 0, 1024, 768}}},
      {"primary second, slots left", {{1024, 0, 2304, 1024}, {0, 0, 1024, 768}}, 3, {area, {0, 0, 1024, 768}, zero}},
      {"none at the origin, every slot filled",
       {{-1024, 0, 0, 768}, {0, -768, 1024, 0}},
       2,
       {{-1024, 0, 0, 768}, {0, -768, 1024, 0}}},
      {"none at the origin, a slot left", {{-1024, 0, 0, 768}}, 2, {area, zero}},
      {"more monitors than slots", {{1024, 0, 2048, 768}, {2048, 0, 3072, 768}, {0, 0, 1024, 768}}, 2,
       {{1024, 0, 2048, 768}, {2048, 0, 3072, 768}}},
  };
  agent_.workArea = area;
  TVolumeControl volume;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    agent_.monitors = c.monitors;
    std::vector<platform::ScreenRect> rects(static_cast<size_t>(c.count));
    for (platform::ScreenRect& r : rects) r = {7, 7, 7, 7};  // the call must clear what it does not fill
    volume.GetMonitorBounds(rects.data(), c.count);
    for (int32_t i = 0; i < c.count; ++i) {
      EXPECT_TRUE(SameRect(rects[static_cast<size_t>(i)], c.expected[static_cast<size_t>(i)]))
          << "rectangle " << i << " of " << Show(rects.data(), c.count);
    }
  }
}

TEST_F(VolumeControlTest, AFullArrayEndsTheEnumeration) {
  agent_.monitors.clear();
  // Nine monitors for eight slots, side by side. Starting at 1 keeps them off the origin, so no
  // work area replaces slot 0; the eighth begins at 1024 x 8 = 8192.
  for (int32_t i = 1; i <= 9; ++i) agent_.monitors.push_back(KemRect{1024 * i, 0, 1024 * (i + 1), 768});
  TVolumeControl volume;
  platform::ScreenRect rects[8];
  volume.GetMonitorBounds(rects, 8);
  // Index 8 is missing: a full array ends the queries, and the ninth monitor is not asked for.
  const std::vector<int32_t> asked = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(agent_.monitorsAsked, asked);
  EXPECT_EQ(rects[7].left, 8192);
  EXPECT_EQ(rects[0].left, 1024);  // no monitor at the origin among the eight
}

TEST_F(VolumeControlTest, WithoutMonitorEnumerationOnlyTheWorkAreaIsGiven) {
  agent_.canEnumerate = false;
  agent_.workArea = KemRect{0, 30, 800, 600};
  // The hidden bar shows that the rectangle given here follows the same rule as GetWorkArea: the
  // bottom goes from 600 to 598.
  agent_.autoHideEdges = {kKemEdgeTop};
  TVolumeControl volume;
  platform::ScreenRect rects[4];
  volume.GetMonitorBounds(rects, 4);
  EXPECT_TRUE(SameRect(rects[0], KemRect{0, 30, 800, 598})) << Show(rects, 4);
  // The slots after the first are cleared, though the array was not initialised by the caller.
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(SameRect(rects[i], KemRect{0, 0, 0, 0})) << Show(rects, 4);
  EXPECT_TRUE(agent_.monitorsAsked.empty());
}

}  // namespace
