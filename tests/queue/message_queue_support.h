// What the message queue tests share: queue names unique to each test
// (short enough for the registry walk) and direct access to a queue's
// shared block, to check its bytes or damage them.
#ifndef TESTS_QUEUE_MESSAGE_QUEUE_SUPPORT_H
#define TESTS_QUEUE_MESSAGE_QUEUE_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/registry.h"
#include "platform/shared_memory.h"
#include "tests/support/child_process.h"

namespace queuetest {

constexpr char kQueuesKey[] = "Software\\Orvalis\\Corvane 8\\queues";

// "vq" + 8 hex digits from the running test's name + `tag`.
inline std::string QueueName(const std::string& tag) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string full = std::string(info->test_suite_name()) + "." + info->name();
  uint32_t hash = 2166136261u;
  for (const unsigned char c : full) hash = (hash ^ c) * 16777619u;
  char text[16];
  std::snprintf(text, sizeof text, "vq%08x", static_cast<unsigned>(hash));
  return text + tag;
}

// Whether the queue's registration subkey is there.
inline bool IsRegistered(const std::string& name) {
  platform::RegHandle key = 0;
  if (!platform::RegOpenKey(platform::kHkeyCurrentUser, (std::string(kQueuesKey) + "\\" + name).c_str(), &key)) {
    return false;
  }
  platform::RegCloseKey(key);
  return true;
}

// A registration made by hand (no queue behind it).
inline void Register(const std::string& name) {
  platform::RegHandle key = 0;
  ASSERT_TRUE(platform::RegCreateKey(platform::kHkeyCurrentUser, (std::string(kQueuesKey) + "\\" + name).c_str(), &key));
  platform::RegCloseKey(key);
}

// Removes a registration by hand.
inline void Unregister(const std::string& name) {
  platform::RegHandle key = 0;
  ASSERT_TRUE(platform::RegOpenKey(platform::kHkeyCurrentUser, kQueuesKey, &key));
  platform::RegDeleteTree(key, name.c_str());
  platform::RegCloseKey(key);
}

// The first `bytes` bytes of a queue's block, mapped through its own
// handle.
class RawBlock {
 public:
  RawBlock(const std::string& queueName, uint32_t bytes) {
    EXPECT_TRUE(platform::OpenSharedMemory((queueName + "_fm").c_str(), &mapping_)) << queueName;
    view_ = static_cast<unsigned char*>(platform::MapSharedMemory(mapping_, bytes));
    EXPECT_NE(view_, nullptr);
  }
  ~RawBlock() {
    platform::UnmapSharedMemory(view_);
    platform::CloseSharedMemory(mapping_);
  }
  RawBlock(const RawBlock&) = delete;
  RawBlock& operator=(const RawBlock&) = delete;

  bool ok() const { return view_ != nullptr; }
  unsigned char* bytes() { return view_; }
  uint32_t Get(uint32_t offset) const {
    return view_[offset] | view_[offset + 1] << 8 | view_[offset + 2] << 16 | static_cast<uint32_t>(view_[offset + 3]) << 24;
  }
  void Put(uint32_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) view_[offset + i] = static_cast<unsigned char>(value >> (8 * i));
  }

 private:
  platform::SharedMemoryHandle mapping_ = 0;
  unsigned char* view_ = nullptr;
};

}  // namespace queuetest

#endif  // TESTS_QUEUE_MESSAGE_QUEUE_SUPPORT_H
