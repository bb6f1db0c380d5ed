// The system's browser control in a real stage window, and the mouse
// watch seeing a real click inside it. Both need a display: without one
// (Wine with no X server) the stage cannot be shown and the test is
// skipped; tests/CMakeLists.txt runs it again under Xvfb when there is one.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/browser_control.h"
#include "platform/stage_window.h"

namespace {

struct Seen {
  platform::WindowHandle window;
  uint32_t message;
};
std::vector<Seen> gSeen;

void Record(platform::WindowHandle window, uint32_t message) {
  if (message == platform::kLeftButtonDown) gSeen.push_back(Seen{window, message});
}

void PumpMessages() {
  for (int i = 0; i < 50; ++i) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::Sleep(10);
  }
}

void ClickAt(platform::WindowHandle window, int x, int y) {
  POINT p = {x, y};
  ::ClientToScreen(reinterpret_cast<HWND>(window), &p);
  ::SetCursorPos(p.x, p.y);
  INPUT input[2] = {};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(2, input, sizeof(INPUT));
  PumpMessages();
}

bool Within(platform::WindowHandle window, platform::WindowHandle ancestor) {
  for (platform::WindowHandle w = window; w; w = platform::ParentWindow(w)) {
    if (w == ancestor) return true;
  }
  return false;
}

TEST(Win32BrowserControl, HostsTheBrowserAndWatchesClicksInIt) {
  const platform::WindowHandle stage = platform::CreateStageWindow("browser control test", 640, 480);
  if (!stage) GTEST_SKIP() << "no display: the stage window cannot be shown";

  ASSERT_TRUE(platform::StartBrowserContainer());
  const platform::WindowHandle browser =
      platform::CreateBrowserWindow(stage, "about:blank", platform::kVisibleChildStyle, 0, 0, 0, 0);
  ASSERT_NE(browser, 0u);
  EXPECT_EQ(platform::ParentWindow(browser), stage);
  char className[64] = "";
  ::GetClassNameA(reinterpret_cast<HWND>(browser), className, sizeof className);
  // Class names compare without regard to case; the container registers
  // its own spelling.
  EXPECT_EQ(::lstrcmpiA(className, "ATLAXWin"), 0) << className;

  ASSERT_TRUE(platform::MoveBrowserWindow(browser, 10, 20, 300, 200));
  RECT client = {};
  ::GetClientRect(reinterpret_cast<HWND>(browser), &client);
  EXPECT_EQ(client.right - client.left, 300);
  EXPECT_EQ(client.bottom - client.top, 200);

  EXPECT_TRUE(platform::NavigateBrowser(browser, "about:blank"));
  char location[4096] = "";
  EXPECT_TRUE(platform::BrowserLocation(browser, location, sizeof location));
  EXPECT_STREQ(location, "about:blank");
  EXPECT_TRUE(platform::NavigateBrowser(browser, "http://a.example/page"));
  PumpMessages();
  EXPECT_TRUE(platform::BrowserLocation(browser, location, sizeof location));
  EXPECT_STREQ(location, "http://a.example/page");
  // A buffer too small for the address gets its start.
  char small[8] = "";
  EXPECT_TRUE(platform::BrowserLocation(browser, small, sizeof small));
  EXPECT_STREQ(small, "http://");

  // A click inside the browser lands on one of its own windows: the watch
  // sees that window, and its parents lead to the browser window.
  gSeen.clear();
  const platform::MouseHook hook = platform::InstallMouseWatch(&Record, "test_platform.exe");
  ASSERT_NE(hook, 0u);
  ClickAt(browser, 50, 50);
  ASSERT_FALSE(gSeen.empty());
  EXPECT_TRUE(Within(gSeen.front().window, browser));
  EXPECT_EQ(gSeen.front().message, platform::kLeftButtonDown);

  platform::RemoveMouseWatch(hook);
  gSeen.clear();
  ClickAt(browser, 60, 60);
  EXPECT_TRUE(gSeen.empty());

  platform::DestroyBrowserWindow(browser);
  EXPECT_FALSE(::IsWindow(reinterpret_cast<HWND>(browser)));
  platform::DestroyStageWindow(stage);
}

}  // namespace
