// Message boxes and the clock through a desktop agent, and the default
// button a box answers with when nobody chooses.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/desktop_agent.h"
#include "platform/ui.h"

namespace {

// MessageBox, CalendarTime and TickCount return this while fails is set, and then leave their out
// parameter unwritten.
constexpr KemResult kFailure = static_cast<KemResult>(0x80004005u);

// Answers for the person at the machine and records every box.
class FakeAgent : public IKemDesktopAgent {
 public:
  // Holds strings rather than the pointers passed in, so a test can compare the text after the
  // call has returned.
  struct Box {
    std::string text, caption;
    uint32_t style;
  };

  KemResult KEM_CALL QueryInterface(const KemGuid*, void** out) override {
    *out = nullptr;
    return kKemNoInterface;
  }
  // The count is constant and Release deletes nothing, because the agent is a member of the
  // fixture and lives exactly as long as it does.
  uint32_t KEM_CALL AddRef() override { return 1; }
  uint32_t KEM_CALL Release() override { return 1; }
  KemResult KEM_CALL MessageBox(const char* text, const char* caption, uint32_t style, int32_t* button) override {
    // Recorded before the failure check, so a box the agent fails to answer still counts in boxes.
    boxes.push_back({text, caption, style});
    if (fails) return kFailure;
    *button = answer;
    return kKemOk;
  }
  KemResult KEM_CALL CalendarTime(int64_t* seconds) override {
    if (fails) return kFailure;
    *seconds = calendar;
    return kKemOk;
  }
  KemResult KEM_CALL TickCount(uint32_t* ticks) override {
    if (fails) return kFailure;
    *ticks = tick;
    return kKemOk;
  }

  // Read on each call, so a test can switch the agent from answering to failing part way through.
  bool fails = false;
  int32_t answer = platform::kIdNo;
  int64_t calendar = 0;
  uint32_t tick = 0;
  std::vector<Box> boxes;
};

class DesktopAgentTest : public ::testing::Test {
 protected:
  // Registers the address of agent_, so TearDown has to clear it before the fixture and its agent
  // are destroyed.
  void SetUp() override { platform::SetDesktopAgent(&agent_); }
  void TearDown() override { platform::SetDesktopAgent(nullptr); }
  FakeAgent agent_;
};

TEST_F(DesktopAgentTest, TheAgentSeesTheBoxAndChoosesTheButton) {
  agent_.answer = platform::kIdNo;
  const uint32_t style = platform::kMbYesNo | platform::kMbIconQuestion;
  EXPECT_EQ(platform::MessageBox("Save the title?", "Vault", style), platform::kIdNo);
  ASSERT_EQ(agent_.boxes.size(), 1u);
  EXPECT_EQ(agent_.boxes[0].text, "Save the title?");
  EXPECT_EQ(agent_.boxes[0].caption, "Vault");
  EXPECT_EQ(agent_.boxes[0].style, style);
}

TEST_F(DesktopAgentTest, AFailingAgentGivesTheDefaultButton) {
  agent_.fails = true;
  struct Case {
    uint32_t style;
    int32_t button;
  };
  // A default-button flag picks by position: for Yes/No/Cancel the second is No and the third
  // Cancel. A position the box lacks falls back to the first button, not the last, so Yes/No with
  // the third as default gives Yes. Icon flags don't change the result.
  const std::vector<Case> cases = {
      {platform::kMbOk, platform::kIdOk},
      {platform::kMbOkCancel, platform::kIdOk},
      {platform::kMbYesNoCancel, platform::kIdYes},
      {platform::kMbYesNo, platform::kIdYes},
      {platform::kMbOkCancel | platform::kMbDefButton2, platform::kIdCancel},
      {platform::kMbYesNo | platform::kMbDefButton2, platform::kIdNo},
      {platform::kMbYesNoCancel | platform::kMbDefButton2 | platform::kMbIconWarning, platform::kIdNo},
      {platform::kMbYesNoCancel | platform::kMbDefButton3, platform::kIdCancel},
      {platform::kMbAbortRetryIgnore | platform::kMbDefButton3, platform::kIdIgnore},
      {platform::kMbOk | platform::kMbDefButton2, platform::kIdOk},  // there is no second button
      {platform::kMbYesNo | platform::kMbDefButton3, platform::kIdYes},
      {platform::kMbIconStop, platform::kIdOk},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::MessageBox("text", "", c.style), c.button) << std::hex << c.style;
  }
  // One record per case shows that the agent was asked each time before the default was used.
  EXPECT_EQ(agent_.boxes.size(), cases.size());
}

TEST_F(DesktopAgentTest, TheClockIsTheAgentsWhileItAnswers) {
  agent_.calendar = 4102444800LL;  // 2100-01-01, past 32 bits
  // Sixteen below the 32-bit wrap, so the top bit is set and the value must come through unsigned.
  agent_.tick = 0xFFFFFFF0u;
  EXPECT_EQ(platform::CalendarTime(), 4102444800LL);
  EXPECT_EQ(platform::TickCount(), 0xFFFFFFF0u);

  agent_.fails = true;
  // With the agent failing, the time must fall between two readings of the C library clock, give
  // or take a second. The agent's value for 2100 lies far above that range, so a remembered answer
  // would fail here.
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  const int64_t now = platform::CalendarTime();
  const int64_t after = static_cast<int64_t>(std::time(nullptr));
  EXPECT_GE(now, before - 1);
  EXPECT_LE(now, after + 1);
}

TEST(MessageBoxButtons, SetsInTheOrderTheBoxShowsThem) {
  struct Case {
    uint32_t style;
    std::vector<int32_t> ids;
  };
  const std::vector<Case> cases = {
      {platform::kMbOk, {platform::kIdOk}},
      {platform::kMbOkCancel | platform::kMbIconInfo, {platform::kIdOk, platform::kIdCancel}},
      {platform::kMbAbortRetryIgnore, {platform::kIdAbort, platform::kIdRetry, platform::kIdIgnore}},
      {platform::kMbYesNoCancel, {platform::kIdYes, platform::kIdNo, platform::kIdCancel}},
      {platform::kMbYesNo, {platform::kIdYes, platform::kIdNo}},
      {platform::kMbRetryCancel, {platform::kIdRetry, platform::kIdCancel}},
      {platform::kMbCancelTryContinue, {platform::kIdCancel, platform::kIdTryAgain, platform::kIdContinue}},
  };
  for (const Case& c : cases) {
    int32_t ids[3] = {0, 0, 0};
    const int32_t count = platform::MessageBoxButtons(c.style, ids);
    // Compares only the first count entries; for a lone OK button the two zeros left in ids are
    // ignored.
    EXPECT_EQ(std::vector<int32_t>(ids, ids + count), c.ids) << c.style;
  }
}

}  // namespace
