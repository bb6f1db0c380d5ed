// Without a desktop agent the POSIX backend has no mixer, and one
// 1024 x 768 monitor at the origin whose work area is the whole screen.
#include "vaultkeep/desktop/volume_control.h"

#include <gtest/gtest.h>

#include "platform/desktop_agent.h"

namespace {

using vk::TVolumeControl;

TEST(PosixVolumeControl, HasNoMixer) {
  ASSERT_EQ(platform::DesktopAgent(), nullptr);
  TVolumeControl volume;
  EXPECT_FALSE(volume.IsReady());
  EXPECT_EQ(volume.GetVolume(volume.Speaker()), 0u);
  EXPECT_FALSE(volume.SetVolume(volume.Speaker(), 30000));
  EXPECT_FALSE(volume.SetMute(volume.WaveOut(), false));
  EXPECT_FALSE(volume.MuteIsOn(volume.Speaker()));
  volume.PrepareVolume();  // asks nothing: no line reads as muted
}

TEST(PosixVolumeControl, HasOneScreenThatIsAllWorkArea) {
  TVolumeControl volume;
  int32_t left = -1, top = -1, right = -1, bottom = -1;
  volume.GetWorkArea(&left, &top, &right, &bottom);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(right, 1024);
  EXPECT_EQ(bottom, 768);

  platform::ScreenRect rects[3];
  volume.GetMonitorBounds(rects, 3);
  EXPECT_EQ(rects[0].right, 1024);
  EXPECT_EQ(rects[0].bottom, 768);
  for (int i = 1; i < 3; ++i) EXPECT_EQ(rects[i].right - rects[i].left, 0);
}

}  // namespace
