// One fresh platform root for the whole test process (POSIX), removed at
// the end; under Wine the prefix is the root and nothing is made. Include
// this header in every test file that touches files or the registry: the
// environment is registered once per executable, whichever files include
// it.
#ifndef TESTS_SUPPORT_FRESH_ROOT_H
#define TESTS_SUPPORT_FRESH_ROOT_H

#include <gtest/gtest.h>

#include <string>

#include "platform/host_support.h"

namespace kemtest {

class FreshRootEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    root_ = platform::MakeFreshRoot();
    if (!root_.empty()) platform::UseRoot(root_);
  }
  void TearDown() override {
    if (!root_.empty()) platform::RemoveNativeTree(root_);
  }
  // The root in the system's own spelling ("" under Wine).
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

inline FreshRootEnvironment* const kFreshRoot = static_cast<FreshRootEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new FreshRootEnvironment));

}  // namespace kemtest

#endif  // TESTS_SUPPORT_FRESH_ROOT_H
