// The sandbox's settings: the built-in values unless the registry holds a
// value of the right form.
#include "sandbox/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/registry.h"
#include "tests/support/fresh_root.h"

namespace sandbox {
namespace {

// The tests share one registry key, so it is deleted on both sides of each test: values left by an
// interrupted run cannot reach the next one.
class SandboxSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::RegDeleteTree(platform::kHkeyCurrentUser, kSandboxSettingsKey); }
  void TearDown() override { platform::RegDeleteTree(platform::kHkeyCurrentUser, kSandboxSettingsKey); }

  // Each setting is a subkey of its own with the text as its default value, not a named value of
  // the settings key.
  static void Set(const char* name, const char* text) {
    platform::RegHandle key = 0;
    ASSERT_TRUE(platform::RegCreateKey(platform::kHkeyCurrentUser,
                                       (std::string(kSandboxSettingsKey) + "\\" + name).c_str(), &key));
    ASSERT_TRUE(platform::RegSetDefaultText(key, text));
    platform::RegCloseKey(key);
  }
};

TEST_F(SandboxSettingsTest, WithoutTheKeyEverySettingHasItsBuiltInValue) {
  const SandboxSettings read = ReadSandboxSettings();
  const SandboxSettings defaults = SandboxSettings::Defaults();
  EXPECT_EQ(std::memcmp(read.pathCheckKey, defaults.pathCheckKey, 8), 0);
  EXPECT_EQ(std::memcmp(read.preferenceKey, defaults.preferenceKey, 8), 0);
  EXPECT_EQ(read.derivedFolderFrame, defaults.derivedFolderFrame);
  EXPECT_EQ(read.preferenceFrame, defaults.preferenceFrame);
}

TEST_F(SandboxSettingsTest, ValuesOfTheRightFormReplaceTheBuiltInOnes) {
  Set("pathcheckkey", "0011223344556677");
  Set("preferencekey", "8899aAbBcCdDeEfF");
  Set("derivedfolderframe", "123abc");
  Set("preferenceframe", "FEDCBA98");
  const SandboxSettings read = ReadSandboxSettings();
  // Digits are taken in pairs from the left, so the first pair becomes byte 0; the preference key
  // mixes upper and lower case to show that both are read.
  const uint8_t pathCheck[8] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
  const uint8_t preference[8] = {0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  EXPECT_EQ(std::memcmp(read.pathCheckKey, pathCheck, 8), 0);
  EXPECT_EQ(std::memcmp(read.preferenceKey, preference, 8), 0);
  // A frame is read as a number and needs no leading zeros: six digits are enough here, and the
  // eight below fill all 32 bits.
  EXPECT_EQ(read.derivedFolderFrame, 0x123abcu);
  EXPECT_EQ(read.preferenceFrame, 0xfedcba98u);
}

TEST_F(SandboxSettingsTest, AValueOfAnotherFormIsIgnored) {
  const struct {
    const char* name;
    const char* text;
  } rows[] = {
      {"pathcheckkey", "001122334455667"},     // 15 digits
      {"pathcheckkey", "00112233445566778"},   // 17 digits
      {"preferencekey", "00112233445566zz"},   // not hexadecimal
      {"derivedfolderframe", ""},              // no digit
      {"derivedfolderframe", "123456789"},     // beyond 32 bits
      {"preferenceframe", "12 4"},             // a blank
  };
  const SandboxSettings defaults = SandboxSettings::Defaults();
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " = \"" + row.text + "\"");
    Set(row.name, row.text);
    const SandboxSettings read = ReadSandboxSettings();
    // Comparing the whole structure shows that a malformed value also leaves the other settings at
    // their defaults.
    EXPECT_EQ(std::memcmp(&read, &defaults, sizeof read), 0);
    // Without this, the value of one row would still be there when the next row sets a different
    // name, and a failure could not be pinned to its row.
    platform::RegDeleteTree(platform::kHkeyCurrentUser, kSandboxSettingsKey);
  }
}

}  // namespace
}  // namespace sandbox
