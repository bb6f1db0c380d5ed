// One fresh platform root for the whole test process (POSIX), removed at
// the end; under Wine the prefix is the root and nothing is made. Include
// this header in every test file that touches files or the registry: the
// environment is registered once per executable, whichever files include
// it.
#ifndef TESTS_SUPPORT_FRESH_ROOT_H
#define TESTS_SUPPORT_FRESH_ROOT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host_support.h"

namespace kemtest {

// A test program started by a test as a child of its own names the
// parent's root here: the child works in it and makes none of its own
// (a killed child could not remove it).
constexpr char kParentRootVariable[] = "KEM_TEST_PARENT_ROOT";

// The parent's root when this process was started as a child, else "".
inline std::string ParentRoot() {
  const char* root = std::getenv(kParentRootVariable);
  return root ? root : "";
}

class FreshRootEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string parent = ParentRoot();
    if (!parent.empty()) {
      platform::UseRoot(parent);
      return;
    }
    root_ = platform::MakeFreshRoot();
    if (!root_.empty()) platform::UseRoot(root_);
  }
  void TearDown() override {
    if (!root_.empty()) platform::RemoveNativeTree(root_);
  }
  // The root this process made, in the system's own spelling ("" under
  // Wine and in a child).
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

inline FreshRootEnvironment* const kFreshRoot = static_cast<FreshRootEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new FreshRootEnvironment));

// The native folder of the root this process made (drive C is
// NativeRoot() + "/drive_c"); "" under Wine, where the prefix is the root.
inline std::string NativeRoot() { return kFreshRoot->root(); }

}  // namespace kemtest

#endif  // TESTS_SUPPORT_FRESH_ROOT_H
