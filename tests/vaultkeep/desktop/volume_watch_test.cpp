// The module's volume watch: a change of the speaker volume made elsewhere
// is remembered and raises the volume-changed flag; a notification that
// finds the level it already knows raises nothing.
#include <gtest/gtest.h>

#include "tests/vaultkeep/desktop/volume_fake_agent.h"
#include "vaultkeep/desktop/volume_control.h"
#include "vaultkeep/script/desktop_methods.h"
#include "vaultkeep/script/module_state.h"

namespace {

class VolumeWatchTest : public kemtest::WithFakeAgent {
 protected:
  void SetUp() override {
    WithFakeAgent::SetUp();
    agent_.speaker.volume = 30000;
    vk::Module().volumeControl = new vk::TVolumeControl;
    vk::Module().rememberedLevel = 30000;
    vk::Module().volumeChanged = false;
    vk::TVolumeControl::SetChangeCallback(&vk::VolumeWatch);
  }
  void TearDown() override {
    vk::TVolumeControl::SetChangeCallback(nullptr);
    delete vk::Module().volumeControl;
    vk::Module().volumeControl = nullptr;
    vk::Module().rememberedLevel = 0;
    vk::Module().volumeChanged = false;
    WithFakeAgent::TearDown();
  }
};

TEST_F(VolumeWatchTest, AChangeElsewhereIsRememberedAndFlagged) {
  agent_.ChangeElsewhere(kKemMixerSpeaker, 12345);
  EXPECT_TRUE(vk::Module().volumeChanged);
  EXPECT_EQ(vk::Module().rememberedLevel, 12345u);
}

TEST_F(VolumeWatchTest, TheLevelAlreadyKnownRaisesNothing) {
  // The wave-out line changing leaves the speaker where it was known.
  agent_.ChangeElsewhere(kKemMixerWaveOut, 100);
  EXPECT_FALSE(vk::Module().volumeChanged);
  agent_.ChangeElsewhere(kKemMixerSpeaker, 30000);
  EXPECT_FALSE(vk::Module().volumeChanged);
  EXPECT_EQ(vk::Module().rememberedLevel, 30000u);
}

TEST_F(VolumeWatchTest, TheFlagStaysRaisedUntilItIsReadAndEachChangeIsRemembered) {
  agent_.ChangeElsewhere(kKemMixerSpeaker, 100);
  agent_.ChangeElsewhere(kKemMixerSpeaker, 30000);
  // Back to the starting level, but the level known was 100 by then.
  EXPECT_TRUE(vk::Module().volumeChanged);
  EXPECT_EQ(vk::Module().rememberedLevel, 30000u);
}

}  // namespace
