// The system's mixer and screen, without a desktop agent. The mixer tests
// need a machine without a sound mixer device (the win32 suite runs under
// Wine without one): the real mixer code then opens nothing and the volume
// control is not ready (reads 0, writes refused). Where the machine has a
// device they skip, saying so.
#include "vaultkeep/desktop/volume_control.h"

#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include "platform/desktop_agent.h"
#include "platform/mixer.h"

namespace {

using vk::TVolumeControl;

class Win32MixerWithoutDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    const UINT devices = ::mixerGetNumDevs();
    if (devices != 0) GTEST_SKIP() << "needs a machine without a sound mixer device; this one has " << devices;
  }
};

TEST_F(Win32MixerWithoutDevice, TheVolumeControlIsNotReady) {
  ASSERT_EQ(platform::DesktopAgent(), nullptr);
  TVolumeControl volume;
  EXPECT_FALSE(volume.IsReady());
  EXPECT_EQ(volume.GetVolume(volume.Speaker()), 0u);
  EXPECT_EQ(volume.GetVolume(volume.WaveOut()), 0u);
  EXPECT_FALSE(volume.MuteIsOn(volume.Speaker()));
  EXPECT_FALSE(volume.SetVolume(volume.Speaker(), 30000));
  EXPECT_FALSE(volume.SetVolume(volume.WaveOut(), 32768));
  EXPECT_FALSE(volume.SetMute(volume.Speaker(), false));
  volume.PrepareVolume();  // nothing reads as muted, so no box is shown
}

TEST_F(Win32MixerWithoutDevice, TheSystemMixerHandleFindsNoLine) {
  const platform::MixerHandle mixer = platform::OpenMixer(nullptr, nullptr);
  ASSERT_NE(mixer, 0u);
  EXPECT_FALSE(platform::MixerIsOpen(mixer));
  platform::MixerLineControls controls;
  controls.volume.found = true;  // must be cleared
  EXPECT_FALSE(platform::FindSpeakerControls(mixer, &controls));
  EXPECT_FALSE(controls.volume.found);
  EXPECT_FALSE(controls.mute.found);
  EXPECT_FALSE(platform::FindWaveOutControls(mixer, &controls));
  uint32_t value = 99;
  EXPECT_FALSE(platform::GetMixerValue(mixer, controls.volume, &value));
  EXPECT_EQ(value, 0u);
  platform::CloseMixer(mixer);
  // A second volume control in the same process reuses the window class.
  platform::CloseMixer(platform::OpenMixer(nullptr, nullptr));
}

// The window class of the mixer's notification window goes with the last
// mixer, so an unloaded module leaves no window procedure registered.
TEST(Win32VolumeControl, TheWindowClassLivesWhileAMixerIsOpen) {
  HINSTANCE self = ::GetModuleHandleA(nullptr);  // the platform layer is linked into this program
  WNDCLASSA found{};
  ASSERT_FALSE(::GetClassInfoA(self, "ZXVOLUME", &found));
  const platform::MixerHandle first = platform::OpenMixer(nullptr, nullptr);
  const platform::MixerHandle second = platform::OpenMixer(nullptr, nullptr);
  EXPECT_TRUE(::GetClassInfoA(self, "ZXVOLUME", &found));
  platform::CloseMixer(first);
  EXPECT_TRUE(::GetClassInfoA(self, "ZXVOLUME", &found));
  platform::CloseMixer(second);
  EXPECT_FALSE(::GetClassInfoA(self, "ZXVOLUME", &found));
  // A later mixer registers it again.
  const platform::MixerHandle again = platform::OpenMixer(nullptr, nullptr);
  EXPECT_TRUE(::GetClassInfoA(self, "ZXVOLUME", &found));
  platform::CloseMixer(again);
}

TEST(Win32VolumeControl, TheSystemScreenGivesTheWorkAreaFirst) {
  TVolumeControl volume;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  volume.GetWorkArea(&left, &top, &right, &bottom);
  EXPECT_GT(right, left);
  EXPECT_GT(bottom, top);

  // The primary monitor stands at the desktop origin on every system, so
  // the first rectangle always holds the work area.
  platform::ScreenRect rects[8];
  volume.GetMonitorBounds(rects, 8);
  EXPECT_EQ(rects[0].left, left);
  EXPECT_EQ(rects[0].top, top);
  EXPECT_EQ(rects[0].right, right);
  EXPECT_EQ(rects[0].bottom, bottom);
  EXPECT_TRUE(platform::CanEnumerateMonitors());
}

}  // namespace
