// kemhost's desktop agent as the browser launcher's platform calls reach
// it: DDE requests answered as the script's DDE servers say, program starts
// recorded and never run.
#include <gtest/gtest.h>

#include <string>

#include "host/host.h"
#include "host/world.h"
#include "platform/browser_launch.h"
#include "platform/desktop_agent.h"
#include "tests/support/fresh_root.h"

namespace {

class AgentBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetDesktopAgent(&host_.services.desktopAgent); }
  // The agent is set for the platform layer as a whole and lives inside host_, so it has to be
  // taken out before the fixture is destroyed.
  void TearDown() override { platform::SetDesktopAgent(nullptr); }

  // Gives one line for each event and empties the record, so a second call shows only what came
  // later.
  std::string Events() {
    std::string text;
    for (const kemhost::Value& event : host_.world.events) text += kemhost::Literal(event) + "\n";
    host_.world.events.clear();
    return text;
  }

  kemhost::Host host_;
};

TEST_F(AgentBrowserTest, DdeRequestsStopAtTheFirstThatIsNotTaken) {
  const std::vector<platform::DdeRequestItem> requests = {{"WWW_OpenUrl", "http://a.example/,,0x00000000"},
                                                          {"WWW_Activate", "0xFFFFFFFF,0x00000000"}};
  EXPECT_EQ(platform::SendDdeRequests("FakeBrowser", requests, 1000), 0u) << "no server runs";
  // The name is in lower case here and still answers to "FakeBrowser". True takes requests; false
  // refuses them.
  host_.world.ddeServers["fakebrowser"] = true;
  EXPECT_EQ(platform::SendDdeRequests("FakeBrowser", requests, 1000), 2u);
  host_.world.ddeServers["fakebrowser"] = false;
  EXPECT_EQ(platform::SendDdeRequests("FakeBrowser", requests, 1000), 0u);
  const std::string open = "[#dde, \"FakeBrowser\", \"WWW_OpenUrl\", \"http://a.example/,,0x00000000\"]\n";
  // Refused requests are recorded too: one from the first call, two from the second, one from the
  // third. "WWW_Activate" appears once because a refusal ends the list.
  EXPECT_EQ(Events(), open + open + "[#dde, \"FakeBrowser\", \"WWW_Activate\", \"0xFFFFFFFF,0x00000000\"]\n" + open);
}

TEST_F(AgentBrowserTest, ProgramStartsAreRecordedAndSucceedForAnExistingFile) {
  // The file only has to exist; its content does not matter.
  ASSERT_TRUE(kemhost::WriteWholeFile("C:\\Web\\browser.exe", "not a program"));
  EXPECT_TRUE(platform::StartProgramWithArgument("C:\\Web\\browser.exe", "http://a.example/?q=\"x y\""));
  EXPECT_FALSE(platform::StartProgramWithArgument("C:\\Web\\missing.exe", "http://a.example/"));
  // The failed start is recorded as well. A quote inside the argument is written as QUOTE joined
  // with &.
  EXPECT_EQ(Events(),
            "[#launch, \"C:\\Web\\browser.exe\", [\"http://a.example/?q=\" & QUOTE & \"x y\" & QUOTE]]\n"
            "[#launch, \"C:\\Web\\missing.exe\", [\"http://a.example/\"]]\n");
}

}  // namespace
