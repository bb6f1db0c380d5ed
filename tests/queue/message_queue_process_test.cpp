// The message queue across processes: a block another process made, an
// owner killed with its queue registered, a lock holder killed, and many
// posters at once against an owner that drains.
#include "queue/message_queue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/named_mutex.h"
#include "platform/shared_memory.h"
#include "tests/queue/message_queue_support.h"
#include "tests/support/child_process.h"

namespace mq {
namespace {

using queuetest::QueueName;
using queuetest::RawBlock;

// Plays both sides of a queue shared between processes. A parent test hands StartChild the name of
// the disabled test and a colon-separated role, and that test splits the role and acts it out.
// Children meant to be killed raise a ready flag once their state is in place and then linger, so
// the parent acts only after WaitFor succeeds. Posters instead wait for a go mapping and leave
// their tallies in a shared results mapping, which the parent compares with what it drained.
constexpr char kChildTest[] = "MessageQueueChild.DISABLED_Run";
// A 20-byte header and 32 slots, each a 4-byte code, a 4-byte length and 300 data bytes: 20 + 32 x
// 308 = 9876.
constexpr uint32_t kBlock = 9876;

constexpr int kPosters = 4;
// Must stay a multiple of 8: 5000 / 8 gives 625 bitmap bytes and a record of 633. With 5001 the
// division would still give 625, and the last bit would land in the next poster's record.
constexpr uint32_t kPostsEach = 5000;
// Per poster in the results mapping: the posts answered true, those
// answered false, and a bit per sequence number answered false.
constexpr uint32_t kResultBytes = 8 + kPostsEach / 8;

// Copied bytewise because a poster's record starts at id x 633, which need not be aligned for a
// 32-bit access.
void Put32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t Get32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The child side. Roles:
//   fill-block:<queue>:<flag>   makes the queue's mutex and a block holding
//                               three messages, says ready, lingers
//   own-queue:<queue>:<flag>    owns the queue, says ready, lingers
//   hold-lock:<queue>:<flag>    takes the queue's mutex, says ready, lingers
//   post:<queue>:<id>:<results> once the mapping <results>go exists, posts
//                               kPostsEach texts "p<id> <seq>" and records
//                               the answers in the results mapping
TEST(MessageQueueChild, DISABLED_Run) {
  const std::string role = kemtest::ChildRole();
  ASSERT_FALSE(role.empty());
  const std::vector<std::string> f = kemtest::Fields(role);
  // Each role carries the queue name second, so it can be read before the roles are told apart.
  const std::string& queueName = f[1];
  if (f[0] == "fill-block") {
    platform::MutexHandle mutex = 0;
    platform::SharedMemoryHandle mapping = 0;
    // The mutex bears the queue's bare name and the block the name plus "_fm". Neither handle is
    // closed here, so both objects stay while the child lingers.
    ASSERT_TRUE(platform::CreateNamedMutex(queueName.c_str(), false, &mutex));
    ASSERT_TRUE(platform::CreateSharedMemory((queueName + "_fm").c_str(), kBlock, &mapping));
    auto* block = static_cast<unsigned char*>(platform::MapSharedMemory(mapping, kBlock));
    ASSERT_NE(block, nullptr);
    Put32(block, kBlock);
    Put32(block + 8, 3);
    Put32(block + 12, 32);
    Put32(block + 16, 300);
    for (uint32_t i = 0; i < 3; ++i) {
      // Slots follow the header without gaps, so the three messages start at 20, 328 and 636.
      unsigned char* slot = block + 20 + i * 308;
      Put32(slot, i + 1);
      Put32(slot + 4, 300);
      std::memset(slot + 8, 'm', 300);
    }
    kemtest::ReadyFlag::Set(f[2]);
    kemtest::Linger();
  } else if (f[0] == "own-queue") {
    TMessageQueue queue(queueName.c_str());
    ASSERT_NE(queue.serverMap(), nullptr);
    kemtest::ReadyFlag::Set(f[2]);
    kemtest::Linger();
  } else if (f[0] == "hold-lock") {
    platform::MutexHandle mutex = 0;
    // Opens the mutex without creating it, so the parent's queue has to exist before this child
    // starts.
    ASSERT_TRUE(platform::OpenNamedMutex(queueName.c_str(), &mutex));
    // A zero wait fails at once if someone else has the lock. It is not released afterwards: the
    // kill has to find it held.
    ASSERT_EQ(platform::WaitNamedMutex(mutex, 0), platform::MutexWait::kAcquired);
    kemtest::ReadyFlag::Set(f[2]);
    kemtest::Linger();
  } else if (f[0] == "post") {
    const uint32_t id = static_cast<uint32_t>(std::atoi(f[2].c_str()));
    platform::SharedMemoryHandle mapping = 0;
    ASSERT_TRUE(platform::OpenSharedMemory(f[3].c_str(), &mapping));
    auto* results = static_cast<unsigned char*>(platform::MapSharedMemory(mapping, kPosters * kResultBytes));
    ASSERT_NE(results, nullptr);
    unsigned char* mine = results + id * kResultBytes;
    // The posters begin together, however far apart they were started.
    platform::SharedMemoryHandle go = 0;
    // Each failed try sleeps a millisecond, so the count of tries serves as a rough time limit.
    for (uint32_t waited = 0; !platform::OpenSharedMemory((f[3] + "go").c_str(), &go); ++waited) {
      ASSERT_LT(waited, kemtest::kChildPatienceMs) << "the owner never said go";
      platform::SleepMilliseconds(1);
    }
    // The mapping carries no data; that it exists is the whole signal.
    platform::CloseSharedMemory(go);
    uint32_t trues = 0;
    uint32_t falses = 0;
    for (uint32_t seq = 0; seq < kPostsEach; ++seq) {
      char text[32];
      std::snprintf(text, sizeof text, "p%u %u", static_cast<unsigned>(id), static_cast<unsigned>(seq));
      // The code repeats the poster's id, which lets the owner check it against the id in the
      // text.
      if (TMessageQueue::PostText(queueName.c_str(), 10 + id, text)) {
        ++trues;
      } else {
        ++falses;
        // Sequence 13, for example, sets bit 5 of byte 9. Nobody clears the bitmap first, so this
        // relies on the new mapping starting out as zeros.
        mine[8 + seq / 8] |= static_cast<unsigned char>(1u << (seq % 8));
      }
    }
    Put32(mine, trues);
    Put32(mine + 4, falses);
    platform::UnmapSharedMemory(results);
    platform::CloseSharedMemory(mapping);
  } else {
    FAIL() << "unknown role " << role;
  }
}

class QueueProcessTest : public kemtest::FreshRootTest {};

TEST_F(QueueProcessTest, ConstructionEmptiesABlockAnotherProcessMade) {
  const std::string name = QueueName("");
  kemtest::ReadyFlag ready(name + "ready");
  platform::ProcessHandle child = kemtest::StartChild(kChildTest, "fill-block:" + name + ":" + ready.name());
  ASSERT_NE(child, 0u);
  ASSERT_TRUE(ready.WaitFor(child));
  {
    // The scope closes this view before the queue is built, leaving the child to hold the block
    // during construction.
    RawBlock before(name, kBlock);
    ASSERT_TRUE(before.ok());
    ASSERT_EQ(before.Get(8), 3u);
  }
  {
    TMessageQueue queue(name.c_str());
    ASSERT_NE(queue.serverMap(), nullptr);
    EXPECT_FALSE(queue.AnyMessageWaiting());
    RawBlock block(name, kBlock);
    ASSERT_TRUE(block.ok());
    EXPECT_EQ(block.Get(0), kBlock);
    EXPECT_EQ(block.Get(8), 0u);
    EXPECT_EQ(block.Get(12), 32u);
    EXPECT_EQ(block.Get(16), 300u);
    // Checks everything behind the header: the child's 'm' bytes must be wiped, not merely hidden
    // by a count of zero.
    for (uint32_t i = 20; i < kBlock; ++i) ASSERT_EQ(block.bytes()[i], 0) << i;
    EXPECT_TRUE(TMessageQueue::PostText(name.c_str(), 1, "new"));
    EXPECT_TRUE(queue.AnyMessageWaiting());
  }
  kemtest::KillChild(child);
}

TEST_F(QueueProcessTest, AKilledOwnersRegistrationIsRemovedAndNoLongerCounted) {
  const std::string name = QueueName("");
  kemtest::ReadyFlag ready(name + "ready");
  platform::ProcessHandle child = kemtest::StartChild(kChildTest, "own-queue:" + name + ":" + ready.name());
  ASSERT_NE(child, 0u);
  ASSERT_TRUE(ready.WaitFor(child));
  EXPECT_EQ(TMessageQueue::CountQueues(name.c_str()), 1);
  EXPECT_TRUE(TMessageQueue::PostText(name.c_str(), 1, "to the living"));
  // The answer is left unchecked; what matters is that a living owner's registration survives the
  // cleanup.
  TMessageQueue::RemoveStaleQueues();
  EXPECT_EQ(TMessageQueue::CountQueues(name.c_str()), 1);

  kemtest::KillChild(child);
  // Still registered (nobody cleaned up), but the owner is gone.
  EXPECT_EQ(TMessageQueue::CountQueues(name.c_str()), 1);
  // CountQueues goes by registrations while a post needs the queue itself, so the two disagree
  // until the stale entry is removed.
  EXPECT_FALSE(TMessageQueue::PostText(name.c_str(), 1, "to the dead"));
  EXPECT_TRUE(TMessageQueue::RemoveStaleQueues());
  EXPECT_EQ(TMessageQueue::CountQueues(name.c_str()), 0);
  EXPECT_FALSE(queuetest::IsRegistered(name));
}

TEST_F(QueueProcessTest, ALockHolderKilledLeavesTheQueueUsable) {
  const std::string name = QueueName("");
  TMessageQueue queue(name.c_str());
  // Posted before the lock is taken, so that the false from AnyMessageWaiting below means a
  // refused lock and not an empty queue.
  ASSERT_TRUE(TMessageQueue::PostText(name.c_str(), 1, "waiting"));
  kemtest::ReadyFlag ready(name + "ready");
  platform::ProcessHandle child = kemtest::StartChild(kChildTest, "hold-lock:" + name + ":" + ready.name());
  ASSERT_NE(child, 0u);
  ASSERT_TRUE(ready.WaitFor(child));
  EXPECT_FALSE(TMessageQueue::PostText(name.c_str(), 2, "refused"));
  EXPECT_FALSE(queue.AnyMessageWaiting());
  kemtest::KillChild(child);
  // The killed child never released the mutex, so this post has to accept an abandoned mutex as
  // taken.
  EXPECT_TRUE(TMessageQueue::PostText(name.c_str(), 3, "after"));
  uint32_t code = 0;
  uint32_t length = 0;
  char data[kMessageSize];
  ASSERT_TRUE(queue.Receive(&code, data, &length));
  EXPECT_EQ(code, 1u);
  ASSERT_TRUE(queue.Receive(&code, data, &length));
  // Code 2 is missing from the sequence: a refused post is dropped, not kept for later.
  EXPECT_EQ(code, 3u);
  EXPECT_FALSE(queue.Receive(&code, data, &length));
}

TEST_F(QueueProcessTest, ManyPostersEveryAcceptedMessageArrivesOnceAndInOrder) {
  const std::string name = QueueName("");
  // Built before any poster starts, because construction empties the block and a post without a
  // queue fails.
  TMessageQueue queue(name.c_str());
  ASSERT_NE(queue.serverMap(), nullptr);
  const std::string resultsName = name + "results";
  platform::SharedMemoryHandle resultsMapping = 0;
  // Has to exist before the children run: each opens it once, without retrying.
  ASSERT_TRUE(platform::CreateSharedMemory(resultsName.c_str(), kPosters * kResultBytes, &resultsMapping));
  auto* results = static_cast<unsigned char*>(platform::MapSharedMemory(resultsMapping, kPosters * kResultBytes));
  ASSERT_NE(results, nullptr);

  platform::ProcessHandle posters[kPosters];
  for (int id = 0; id < kPosters; ++id) {
    posters[id] = kemtest::StartChild(kChildTest, "post:" + name + ":" + std::to_string(id) + ":" + resultsName);
    ASSERT_NE(posters[id], 0u);
  }
  platform::SharedMemoryHandle go = 0;
  ASSERT_TRUE(platform::CreateSharedMemory((resultsName + "go").c_str(), 4, &go));
  std::vector<std::vector<uint8_t>> received(kPosters, std::vector<uint8_t>(kPostsEach, 0));
  // Starts at -1 so that sequence 0 counts as progress; the signed 64-bit type keeps that
  // comparison correct.
  std::vector<int64_t> last(kPosters, -1);
  uint32_t exitCodes[kPosters];
  bool ended[kPosters] = {};
  int running = kPosters;
  uint32_t malformed = 0;
  uint32_t outOfOrder = 0;
  uint32_t idle = 0;
  for (;;) {
    uint32_t code = 0;
    uint32_t length = 0;
    char data[kMessageSize];
    if (queue.Receive(&code, data, &length)) {
      unsigned id = 0;
      unsigned seq = 0;
      // The final zero is checked before sscanf runs, which keeps the parse inside the received
      // bytes.
      if (length == 0 || data[length - 1] != '\0' || std::sscanf(data, "p%u %u", &id, &seq) != 2 ||
          id >= kPosters || seq >= kPostsEach || code != 10 + id) {
        ++malformed;
        continue;
      }
      // Gaps are allowed, since refused posts leave them: 4 then 7 is fine, while 7 then 7 or 7
      // then 4 is counted.
      if (static_cast<int64_t>(seq) <= last[id]) ++outOfOrder;
      last[id] = seq;
      ++received[id][seq];
      continue;
    }
    // Receive also fails while a poster holds the lock, so a failure ends the loop only once every
    // poster has exited. As running drops further down, another receive always follows and
    // collects what was posted just before the last exit.
    if (running == 0) break;
    // Empty: a short pause (every 64th a millisecond long, with a look at
    // the posters).
    if (++idle % 64 != 0) {
      platform::SleepMilliseconds(0);
      continue;
    }
    for (int id = 0; id < kPosters; ++id) {
      // The exit code is used only after kExited, and the loop cannot end before each poster has
      // reached that state.
      if (!ended[id] && platform::WaitProcess(posters[id], 0, &exitCodes[id]) == platform::ProcessWait::kExited) {
        ended[id] = true;
        --running;
      }
    }
    platform::SleepMilliseconds(1);
  }
  EXPECT_EQ(malformed, 0u);
  EXPECT_EQ(outOfOrder, 0u);
  uint32_t totalTrues = 0;
  uint32_t totalReceived = 0;
  for (int id = 0; id < kPosters; ++id) {
    SCOPED_TRACE(::testing::Message() << "poster " << id);
    EXPECT_EQ(exitCodes[id], 0u);
    platform::CloseProcess(posters[id]);
    const unsigned char* mine = results + id * kResultBytes;
    const uint32_t trues = Get32(mine);
    const uint32_t falses = Get32(mine + 4);
    // Fewer than 5000 answers would mean that the poster stopped early.
    EXPECT_EQ(trues + falses, kPostsEach);
    EXPECT_GT(trues, 0u);
    uint32_t mismatched = 0;
    for (uint32_t seq = 0; seq < kPostsEach; ++seq) {
      const bool refused = (mine[8 + seq / 8] >> (seq % 8)) & 1;
      // Received exactly once when accepted, never when refused.
      if (received[id][seq] != (refused ? 0 : 1)) ++mismatched;
      totalReceived += received[id][seq];
    }
    EXPECT_EQ(mismatched, 0u);
    totalTrues += trues;
  }
  EXPECT_EQ(totalReceived, totalTrues);
  RecordProperty("accepted", static_cast<int>(totalTrues));
  platform::UnmapSharedMemory(results);
  platform::CloseSharedMemory(resultsMapping);
  platform::CloseSharedMemory(go);
}

}  // namespace
}  // namespace mq
