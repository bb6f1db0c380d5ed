// What the platform tests share: a fixture that gives each test its own
// folder under C:\ (and, on POSIX, its own fresh root). The file helpers
// they use (ReadFile, WriteFile, List, RemoveTree, SetReadOnly, TestName)
// are the tests' common ones.
#ifndef TESTS_PLATFORM_PLATFORM_TEST_SUPPORT_H
#define TESTS_PLATFORM_PLATFORM_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/support/test_files.h"

namespace kemtest {

// Each test works in "C:\kemtest-<suite>-<test>", made in SetUp and removed
// in TearDown. On POSIX the test also gets a fresh KEM_ROOT (so its own
// drives and registry); under Wine the prefix is shared by every test of
// the executable, which is why the folder names are unique.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // folder_ + "\" + relative.
  std::string Path(const std::string& relative) const { return folder_ + "\\" + relative; }

  std::string root_;    // native root on POSIX, "" on Win32
  std::string folder_;  // the test's own folder (Windows path)
};

// As PlatformTest, plus the test's own registry key
// HKCU\Software\KemPlatformTest\<suite>-<test>, open in key_ and deleted
// with everything below it afterwards.
class RegistryTest : public PlatformTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string keyPath_;
  platform::RegHandle key_ = 0;
};

}  // namespace kemtest

#endif  // TESTS_PLATFORM_PLATFORM_TEST_SUPPORT_H
