// The browser launcher and a running browser over the system's DDE
// management library (Win32): a program that serves the browsers' topics
// takes the address, and the browser program is started only when it
// refuses.
#include "vaultkeep/desktop/browser_launcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/vaultkeep/desktop/browser_launcher_launch.h"

namespace vk {
namespace {

class DdeBrowserTest : public BrowserLauncherTest {
 protected:
  // The browser program the launcher would start: its file name gives the
  // DDE service, "FakeBrowser".
  const std::string program_ = "C:\\Browsers\\FakeBrowser.exe";
  const std::string log_ = "C:\\Browsers\\dde.log";
  const std::string ready_ = "C:\\Browsers\\dde.ready";

  void SetUp() override {
    // DDE between programs needs windows, which Wine makes only with a
    // display: test_vaultkeep_desktop_display runs these under Xvfb.
    if (!std::getenv("KEM_WINE_DISPLAY")) GTEST_SKIP() << "needs a display (KEM_WINE_DISPLAY)";
    InstallRecorder(program_);
    SetBrowserSetting(program_);
    kemtest::RemoveTree(log_);
    kemtest::RemoveTree(ready_);
  }
  void TearDown() override {
    if (server_) {
      platform::KillProcess(server_, 0);
      platform::CloseProcess(server_);
    }
    BrowserLauncherTest::TearDown();
  }

  void StartServer(const char* mode) {
    ASSERT_TRUE(platform::StartNativeProcess(KEM_DDE_BROWSER, {"FakeBrowser", log_, mode, ready_}, {}, &server_));
    for (int waited = 0; !kemtest::IsFile(ready_); waited += 20) {
      ASSERT_LT(waited, 10000) << "the DDE browser did not start serving";
      platform::SleepMilliseconds(20);
    }
  }

  std::vector<std::string> Requests() {
    std::vector<std::string> lines;
    const std::string text = kemtest::ReadFile(log_);
    if (text == "<missing>") return lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  platform::ProcessHandle server_ = 0;
};

TEST_F(DdeBrowserTest, ARunningBrowserTakesTheAddressAndIsActivated) {
  StartServer("accept");
  const std::string longUrl = "http://site.example/" + std::string(300, 'b');
  EXPECT_TRUE(LaunchBrowser(longUrl.c_str(), true));
  EXPECT_TRUE(LaunchBrowser("http://site.example/new", false));
  EXPECT_EQ(Requests(), (std::vector<std::string>{
                            "WWW_OpenUrl|" + longUrl.substr(0, 243) + ",,0x00000000",
                            "WWW_Activate|0xFFFFFFFF,0x00000000",
                            "WWW_OpenUrl|http://site.example/new,,0xFFFFFFFF",
                            "WWW_Activate|0xFFFFFFFF,0x00000000",
                        }));
  EXPECT_EQ(RecordedArguments(program_, 300), std::vector<std::string>{"not started"});
}

TEST_F(DdeBrowserTest, ABrowserThatRefusesIsStartedWithTheWholeAddress) {
  StartServer("refuse");
  const std::string longUrl = "http://site.example/" + std::string(300, 'c');
  EXPECT_TRUE(LaunchBrowser(longUrl.c_str(), true));
  EXPECT_EQ(Requests(), std::vector<std::string>{"WWW_OpenUrl|" + longUrl.substr(0, 243) + ",,0x00000000"})
      << "no activation after a refused request";
  EXPECT_EQ(RecordedArguments(program_), std::vector<std::string>{longUrl});
}

}  // namespace
}  // namespace vk
