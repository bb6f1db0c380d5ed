// "IsGuidePending" peeks at the machine's queue: it takes the oldest
// message, answers whether it is a guide message, and posts it again, so
// the message moves to the back of the queue with its data intact.
#include "vaultkeep/script/zx_command.h"

#include <gtest/gtest.h>

#include <string>

#include "queue/message_queue.h"
#include "tests/support/child_process.h"

namespace {

using mq::TMessageQueue;

class GuidePendingTest : public kemtest::FreshRootTest {
 protected:
  void SetUp() override {
    FreshRootTest::SetUp();
    queue_ = new TMessageQueue(mq::kMachineQueueName);
  }
  void TearDown() override {
    delete queue_;
    FreshRootTest::TearDown();
  }

  // The next message as "code:text", or "" when none waits.
  std::string Take() {
    char data[mq::kMessageSize + 1] = {};
    uint32_t code = 0, length = 0;
    if (!queue_->Receive(&code, data, &length)) return "";
    return std::to_string(code) + ":" + std::string(data, length);
  }

  TMessageQueue* queue_ = nullptr;
};

TEST_F(GuidePendingTest, AGuideMessageFirstAnswersOneAndMovesToTheBack) {
  ASSERT_TRUE(TMessageQueue::Post(mq::kMachineQueueName, mq::kShowGuide, "g", 1));
  ASSERT_TRUE(TMessageQueue::Post(mq::kMachineQueueName, mq::kShowSettings, "settings", 8));
  EXPECT_EQ(vk::PeekGuidePending(queue_), 1);
  // The settings message comes first now; it is no guide message.
  EXPECT_EQ(vk::PeekGuidePending(queue_), 0);
  EXPECT_EQ(Take(), "2:g");
  EXPECT_EQ(Take(), "3:settings");
  EXPECT_EQ(Take(), "");
}

TEST_F(GuidePendingTest, OnlyTheOldestMessageCounts) {
  ASSERT_TRUE(TMessageQueue::PostText(mq::kMachineQueueName, mq::kEject, ""));
  ASSERT_TRUE(TMessageQueue::PostText(mq::kMachineQueueName, mq::kShowGuide, ""));
  EXPECT_EQ(vk::PeekGuidePending(queue_), 0);
  EXPECT_EQ(Take(), "2:" + std::string(1, '\0'));
  EXPECT_EQ(Take(), "5:" + std::string(1, '\0'));
}

TEST_F(GuidePendingTest, AnEmptyQueueOrNoQueueAnswersZero) {
  EXPECT_EQ(vk::PeekGuidePending(queue_), 0);
  EXPECT_EQ(vk::PeekGuidePending(nullptr), 0);
  EXPECT_EQ(Take(), "");
}

TEST_F(GuidePendingTest, AFullQueueKeepsEveryMessage) {
  // Taking one frees the slot it goes back into.
  for (uint32_t i = 0; i < mq::kCapacity; ++i) {
    ASSERT_TRUE(TMessageQueue::PostText(mq::kMachineQueueName, i == 0 ? mq::kShowGuide : mq::kShowAbout, ""));
  }
  EXPECT_EQ(vk::PeekGuidePending(queue_), 1);
  int count = 0;
  while (!Take().empty()) ++count;
  EXPECT_EQ(count, static_cast<int>(mq::kCapacity));
}

}  // namespace
