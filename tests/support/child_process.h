// Child processes for the cross-process tests: the test program starts
// itself running one disabled "child" test, which reads its role from the
// environment.
#ifndef TESTS_SUPPORT_CHILD_PROCESS_H
#define TESTS_SUPPORT_CHILD_PROCESS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/host_support.h"
#include "platform/named_mutex.h"
#include "platform/process.h"
#include "platform/shared_memory.h"
#include "tests/support/fresh_root.h"

namespace kemtest {

constexpr char kRoleVariable[] = "KEM_QUEUE_TEST_ROLE";
constexpr const char* kRootVariable = kParentRootVariable;

// How long a child lingers at most when nobody ends it.
constexpr uint32_t kChildLifetimeMs = 60000;
// How long the parent waits for a child to be ready or to end.
constexpr uint32_t kChildPatienceMs = 60000;

// Starts this program running only `test` (a DISABLED_ test) with `role`
// in its environment; the child works in this process's root. Extra
// arguments follow the test program's own.
inline platform::ProcessHandle StartChild(const std::string& test, const std::string& role,
                                          const std::vector<std::string>& extraArgs = {}) {
  platform::ProcessOptions options;
  options.environment.push_back(std::string(kRoleVariable) + "=" + role);
  const char* root = std::getenv("KEM_ROOT");
  if (root != nullptr) options.environment.push_back(std::string(kRootVariable) + "=" + root);
  std::vector<std::string> args = {"--gtest_filter=" + test, "--gtest_also_run_disabled_tests", "--gtest_brief=1"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  platform::ProcessHandle child = 0;
  EXPECT_TRUE(platform::StartNativeProcess(platform::RunningProgramPath(), args, options, &child));
  return child;
}

// In a child test: its role, after taking over the parent's root (empty
// when the test was not started as a child).
inline std::string ChildRole() {
  const char* role = std::getenv(kRoleVariable);
  if (role == nullptr) return std::string();
  const char* root = std::getenv(kRootVariable);
  if (root != nullptr && *root != '\0') platform::UseRoot(root);
  return role;
}

// The role's fields, separated by ':'.
inline std::vector<std::string> Fields(const std::string& role) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t colon = role.find(':', start);
    fields.push_back(role.substr(start, colon - start));
    if (colon == std::string::npos) return fields;
    start = colon + 1;
  }
}

// Waits for the child to end and gives its exit code (the child is killed
// and the test fails when it does not end in time).
inline uint32_t FinishChild(platform::ProcessHandle child, uint32_t patienceMs = kChildPatienceMs) {
  uint32_t code = 0xFFFFFFFFu;
  if (platform::WaitProcess(child, patienceMs, &code) != platform::ProcessWait::kExited) {
    ADD_FAILURE() << "a child process did not end";
    platform::KillProcess(child, 99);
    platform::WaitProcess(child, patienceMs, &code);
  }
  platform::CloseProcess(child);
  return code;
}

// Kills a child and waits until it has gone (its handles with it).
inline void KillChild(platform::ProcessHandle child) {
  EXPECT_TRUE(platform::KillProcess(child, 77));
  EXPECT_EQ(FinishChild(child), 77u);
}

// A one-word shared flag through which a child says it is ready. The
// parent makes it; the child sets it.
class ReadyFlag {
 public:
  explicit ReadyFlag(const std::string& name) : name_(name) {
    EXPECT_TRUE(platform::CreateSharedMemory(name.c_str(), 4, &mapping_));
    word_ = static_cast<volatile uint32_t*>(platform::MapSharedMemory(mapping_, 4));
    EXPECT_NE(word_, nullptr);
  }
  ~ReadyFlag() {
    platform::UnmapSharedMemory(const_cast<uint32_t*>(word_));
    platform::CloseSharedMemory(mapping_);
  }
  ReadyFlag(const ReadyFlag&) = delete;
  ReadyFlag& operator=(const ReadyFlag&) = delete;

  const std::string& name() const { return name_; }

  // Waits until the child sets the flag; false when it ends first or
  // takes too long.
  bool WaitFor(platform::ProcessHandle child) {
    for (uint32_t waited = 0; waited < kChildPatienceMs; waited += 5) {
      if (word_ != nullptr && *word_ != 0) return true;
      uint32_t code = 0;
      if (platform::WaitProcess(child, 0, &code) == platform::ProcessWait::kExited) {
        ADD_FAILURE() << "the child ended early with " << code;
        return false;
      }
      platform::SleepMilliseconds(5);
    }
    ADD_FAILURE() << "the child never got ready";
    return false;
  }

  // In the child.
  static void Set(const std::string& name) {
    platform::SharedMemoryHandle mapping = 0;
    ASSERT_TRUE(platform::OpenSharedMemory(name.c_str(), &mapping));
    auto* word = static_cast<volatile uint32_t*>(platform::MapSharedMemory(mapping, 4));
    ASSERT_NE(word, nullptr);
    *word = 1;
    platform::UnmapSharedMemory(const_cast<uint32_t*>(word));
    platform::CloseSharedMemory(mapping);
  }

 private:
  std::string name_;
  platform::SharedMemoryHandle mapping_ = 0;
  volatile uint32_t* word_ = nullptr;
};

// In a child: stays alive (holding whatever it opened) until killed, or
// gives up after kChildLifetimeMs.
inline void Linger() {
  for (uint32_t waited = 0; waited < kChildLifetimeMs; waited += 20) platform::SleepMilliseconds(20);
}

// Each test gets a fresh root on POSIX (under Wine the prefix is shared,
// which is why every test names its objects after itself).
class FreshRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("KEM_ROOT");
    previous_ = previous != nullptr ? previous : "";
    // A child works in its parent's root (ChildRole takes it over).
    if (std::getenv(kRoleVariable) != nullptr) return;
    root_ = platform::MakeFreshRoot();
    if (!root_.empty()) {
      ASSERT_TRUE(platform::UseRoot(root_));
    }
  }
  void TearDown() override {
    if (!root_.empty()) {
      if (!previous_.empty()) platform::UseRoot(previous_);
      platform::RemoveNativeTree(root_);
    }
  }

  // A name unique to the running test, with `suffix`.
  static std::string UniqueName(const std::string& suffix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("kemq.") + info->test_suite_name() + "." + info->name() + "." + suffix;
  }

  std::string previous_;
  std::string root_;
};

}  // namespace kemtest

#endif  // TESTS_SUPPORT_CHILD_PROCESS_H
