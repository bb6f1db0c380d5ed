// What the browser launcher's tests share: the user's setting and the
// ".htm" association set up for a test and removed after it, the programs
// that play a browser installed into the root, and reading back what a
// started program was given.
#ifndef TESTS_VAULTKEEP_DESKTOP_BROWSER_LAUNCHER_LAUNCH_H
#define TESTS_VAULTKEEP_DESKTOP_BROWSER_LAUNCHER_LAUNCH_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host_support.h"
#include "platform/registry.h"
#include "tests/support/fresh_root.h"
#include "tests/support/test_files.h"

namespace vk {

class BrowserLauncherTest : public ::testing::Test {
 protected:
  static constexpr const char* kSettingKey = "Software\\Orvalis\\Corvane 8\\browserapp";

  void TearDown() override {
    platform::RegDeleteTree(platform::kHkeyCurrentUser, kSettingKey);
    platform::RegDeleteTree(platform::kHkeyClassesRoot, ".htm");
    platform::RegDeleteTree(platform::kHkeyClassesRoot, "kemtesthtmlfile");
  }

  static void SetText(platform::RegHandle hive, const std::string& path, const std::string& text) {
    platform::RegHandle key = 0;
    ASSERT_TRUE(platform::RegCreateKey(hive, path.c_str(), &key)) << path;
    ASSERT_TRUE(platform::RegSetDefaultText(key, text.c_str())) << path;
    platform::RegCloseKey(key);
  }
  static void SetBrowserSetting(const std::string& path) { SetText(platform::kHkeyCurrentUser, kSettingKey, path); }
  // ".htm" opens with `command`.
  static void SetAssociation(const std::string& command) {
    platform::RegDeleteTree(platform::kHkeyClassesRoot, ".htm");
    SetText(platform::kHkeyClassesRoot, ".htm", "kemtesthtmlfile");
    SetText(platform::kHkeyClassesRoot, "kemtesthtmlfile\\shell\\open\\command", command);
  }

  // Installs the program that records its arguments at `path`.
  static void InstallRecorder(const std::string& path) {
    ASSERT_TRUE(kemtest::MakeFolders(path.substr(0, path.rfind('\\'))));
    ASSERT_TRUE(platform::InstallCompanion(KEM_RECORD_ARGUMENTS, path.c_str())) << path;
    kemtest::RemoveTree(path + ".args");
  }

  // The arguments the recorder at `path` was started with, once it has
  // written them (waiting up to ten seconds); "not started" when it was
  // not.
  static std::vector<std::string> RecordedArguments(const std::string& path, uint32_t waitMs = 10000) {
    for (uint32_t waited = 0;; waited += 20) {
      std::vector<std::string> args;
      if (Parse(kemtest::ReadFile(path + ".args"), &args)) return args;
      if (waited >= waitMs) return {"not started"};
      platform::SleepMilliseconds(20);
    }
  }

 private:
  // "count\n" then "length:bytes\n" for each; false until it is whole.
  static bool Parse(const std::string& text, std::vector<std::string>* args) {
    if (text == "<missing>") return false;
    size_t at = text.find('\n');
    if (at == std::string::npos) return false;
    const int count = std::atoi(text.substr(0, at).c_str());
    ++at;
    for (int i = 0; i < count; ++i) {
      const size_t colon = text.find(':', at);
      if (colon == std::string::npos) return false;
      const size_t length = static_cast<size_t>(std::atoi(text.substr(at, colon - at).c_str()));
      if (colon + 1 + length + 1 > text.size()) return false;
      args->push_back(text.substr(colon + 1, length));
      at = colon + 1 + length + 1;
    }
    return true;
  }
};

}  // namespace vk

#endif  // TESTS_VAULTKEEP_DESKTOP_BROWSER_LAUNCHER_LAUNCH_H
