/*
 * Prepares and clears the surroundings of platform tests: a private root where the host offers
 * one, a folder and, for registry tests, a key. SetUp removes leftovers of the same name before it
 * creates anything. TearDown works in reverse, so the key is deleted while the root that holds it
 * still exists.
 */
#include "tests/platform/platform_test_support.h"

#include "platform/files.h"
#include "platform/host_support.h"

namespace kemtest {

void PlatformTest::SetUp() {
  root_ = platform::MakeFreshRoot();
  if (!root_.empty()) {
    ASSERT_TRUE(platform::UseRoot(root_));
  }
  folder_ = "C:\\kemtest-" + TestName();
  RemoveTree(folder_);  // what an interrupted earlier run left
  ASSERT_TRUE(platform::CreateFolder(folder_.c_str())) << folder_ << " error " << platform::LastError();
}

void PlatformTest::TearDown() {
  RemoveTree(folder_);
  EXPECT_FALSE(platform::Exists(folder_.c_str())) << "the test's folder could not be removed";
  if (!root_.empty()) platform::RemoveNativeTree(root_);
}

void RegistryTest::SetUp() {
  PlatformTest::SetUp();
  keyPath_ = "Software\\KemPlatformTest\\" + TestName();
  platform::RegDeleteTree(platform::kHkeyCurrentUser, keyPath_.c_str());
  ASSERT_TRUE(platform::RegCreateKey(platform::kHkeyCurrentUser, keyPath_.c_str(), &key_));
}

void RegistryTest::TearDown() {
  platform::RegCloseKey(key_);
  EXPECT_TRUE(platform::RegDeleteTree(platform::kHkeyCurrentUser, keyPath_.c_str()));
  platform::RegHandle parent = 0;
  if (platform::RegOpenKey(platform::kHkeyCurrentUser, "Software\\KemPlatformTest", &parent)) {
    uint32_t left = 1;
    // The parent key is common to the registry tests, so it goes only when no test's key is left
    // below it.
    if (platform::RegCountSubkeys(parent, &left) && left == 0) {
      platform::RegDeleteKey(platform::kHkeyCurrentUser, "Software\\KemPlatformTest");
    }
    platform::RegCloseKey(parent);
  }
  PlatformTest::TearDown();
}

}  // namespace kemtest
