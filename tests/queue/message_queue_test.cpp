// The message queue within one process: the block's bytes, posting and
// receiving, the registry bookkeeping, the lock, and damaged blocks.
#include "queue/message_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/named_mutex.h"
#include "platform/shared_memory.h"
#include "tests/queue/message_queue_support.h"

namespace mq {
namespace {

using queuetest::QueueName;
using queuetest::RawBlock;

// Exercises a queue whose owner and posters share one process. Posts are static calls that find
// the queue by name, while receives go through the constructed object; both meet in a mapping
// named after the queue plus "_fm", guarded by a mutex with the bare name. RawBlock opens the same
// mapping to check offsets or plant damage without taking the lock, and Take turns a receive into
// a value to compare. A queue has to be constructed before the posts meant for it, since
// construction empties the block.
constexpr uint32_t kBlock = 9876;  // (300 + 8) x 32 + 20

struct Message {
  bool taken = false;
  uint32_t code = 0;
  uint32_t length = 0;
  std::string data;
};

// Keeps exactly the received length, so zeros inside or at the end of a message survive into the
// string. When nothing is received, data stays empty.
Message Take(TMessageQueue& queue) {
  Message m;
  // Receive is not told the buffer's size, so the buffer must have room for a full message.
  char buffer[kMessageSize];
  m.taken = queue.Receive(&m.code, buffer, &m.length);
  if (m.taken) m.data.assign(buffer, m.length);
  return m;
}

class MessageQueueTest : public kemtest::FreshRootTest {};

TEST_F(MessageQueueTest, TheBlockIsLaidOutByteForByte) {
  const std::string name = QueueName("");
  TMessageQueue queue(name.c_str());
  ASSERT_NE(queue.serverMap(), nullptr);
  RawBlock block(name, kBlock);
  ASSERT_TRUE(block.ok());
  // Little-endian words: 0x2694 is the total of 9876 bytes, then a zero word, the message count at
  // offset 8, the 32 slots at 12 and 0x012C, the 300 data bytes per slot, at 16.
  const unsigned char header[20] = {0x94, 0x26, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0, 0x2C, 0x01, 0, 0};
  EXPECT_EQ(std::memcmp(block.bytes(), header, sizeof header), 0);

  ASSERT_TRUE(TMessageQueue::PostText(name.c_str(), 7, "hi"));
  // Four different bytes in the code make a wrong byte order visible in the slot.
  ASSERT_TRUE(TMessageQueue::Post(name.c_str(), 0x01020304, "xyz", 3));
  const unsigned char slot0[11] = {7, 0, 0, 0, 3, 0, 0, 0, 'h', 'i', 0};
  const unsigned char slot1[11] = {4, 3, 2, 1, 3, 0, 0, 0, 'x', 'y', 'z'};
  EXPECT_EQ(block.Get(8), 2u);
  EXPECT_EQ(std::memcmp(block.bytes() + 20, slot0, sizeof slot0), 0);
  // The second slot starts one slot size after the first: 20 + 308 = 328.
  EXPECT_EQ(std::memcmp(block.bytes() + 328, slot1, sizeof slot1), 0);
  // The last slot's data ends with the block.
  EXPECT_EQ(20u + 31u * 308u + 8u + 300u, kBlock);
}

TEST_F(MessageQueueTest, ThirtyThreePostsStoreThirtyTwoAndComeBackInOrder) {
  const std::string name = QueueName("");
  TMessageQueue queue(name.c_str());
  for (uint32_t i = 0; i < 32; ++i) {
    const std::string text = "message " + std::to_string(i);
    EXPECT_TRUE(TMessageQueue::PostText(name.c_str(), 100 + i, text.c_str())) << i;
  }
  // The refused post must also leave the 32 stored messages alone, which the loop below confirms
  // by reading each one back.
  EXPECT_FALSE(TMessageQueue::PostText(name.c_str(), 132, "one too many"));
  for (uint32_t i = 0; i < 32; ++i) {
    const Message m = Take(queue);
    ASSERT_TRUE(m.taken) << i;
    EXPECT_EQ(m.code, 100 + i);
    // PostText sends the terminating zero as data, so the expected string needs one too.
    EXPECT_EQ(m.data, "message " + std::to_string(i) + std::string(1, '\0'));
  }
  EXPECT_FALSE(Take(queue).taken);
  EXPECT_FALSE(queue.AnyMessageWaiting());
  // Room again.
  EXPECT_TRUE(TMessageQueue::PostText(name.c_str(), 1, "again"));
}

TEST_F(MessageQueueTest, AMessageMayFillTheMessageSizeButNotExceedIt) {
  struct Case {
    uint32_t length;
    bool stored;
  };
  const Case cases[] = {{300, true}, {301, false}, {0, true}, {1, true}, {100000, false}};
  const std::string name = QueueName("");
  TMessageQueue queue(name.c_str());
  // As long as the largest case, so that even the refused lengths describe bytes that exist.
  std::vector<char> data(100000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(TMessageQueue::Post(name.c_str(), 9, data.data(), c.length), c.stored);
    // Taking after each post leaves the queue empty for the next case, and a refused post shows up
    // as nothing to take. A length of 0 is still a message: it is taken, with no data.
    const Message m = Take(queue);
    EXPECT_EQ(m.taken, c.stored);
    if (c.stored) {
      EXPECT_EQ(m.length, c.length);
      EXPECT_EQ(m.data, std::string(data.data(), c.length));
    }
  }
}

TEST_F(MessageQueueTest, TextsTravelWithTheirTerminatingZero) {
  const std::string name = QueueName("");
  TMessageQueue queue(name.c_str());
  ASSERT_TRUE(TMessageQueue::PostText(name.c_str(), 5, ""));
  ASSERT_TRUE(TMessageQueue::PostText(name.c_str(), 1, "Films\\Title"));
  // A null text travels as an empty one, which the length of 1 below shows.
  ASSERT_TRUE(TMessageQueue::PostText(name.c_str(), 2, nullptr));
  Message m = Take(queue);
  EXPECT_EQ(m.code, 5u);
  EXPECT_EQ(m.length, 1u);
  EXPECT_EQ(m.data, std::string(1, '\0'));
  m = Take(queue);
  EXPECT_EQ(m.length, 12u);
  // The explicit 12 takes in the literal's own zero after its 11 characters.
  EXPECT_EQ(m.data, std::string("Films\\Title", 12));
  m = Take(queue);
  EXPECT_EQ(m.length, 1u);
  // 299 characters and the zero fill a message; 300 do not fit.
  EXPECT_TRUE(TMessageQueue::PostText(name.c_str(), 3, std::string(299, 'x').c_str()));
  EXPECT_FALSE(TMessageQueue::PostText(name.c_str(), 3, std::string(300, 'x').c_str()));
}

TEST_F(MessageQueueTest, ReceiveTextEndsAtTheFirstZeroOrWithTheMessage) {
  struct Case {
    const char* what;
    std::string data;
    std::string text;
  };
  const Case cases[] = {
      {"text", std::string("Films\\Title", 12), "Films\\Title"},
      {"empty", std::string(1, '\0'), ""},
      {"nothing", std::string(), ""},
      {"inner zero", std::string("ab\0cd", 5), "ab"},
      // A full message without a zero is all text.
      {"full", std::string(kMessageSize, 'y'), std::string(kMessageSize, 'y')},
  };
  const std::string name = QueueName("");
  TMessageQueue queue(name.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Post rather than PostText, because only raw data can lack a zero or carry one in the middle.
    ASSERT_TRUE(TMessageQueue::Post(name.c_str(), 4, c.data.data(), static_cast<uint32_t>(c.data.size())));
    uint32_t code = 0;
    // Filled beforehand so that the empty cases prove the old text is replaced and not just left
    // alone.
    std::string text = "left over";
    ASSERT_TRUE(queue.ReceiveText(&code, &text));
    EXPECT_EQ(code, 4u);
    EXPECT_EQ(text, c.text);
  }
  uint32_t code = 0;
  std::string text;
  EXPECT_FALSE(queue.ReceiveText(&code, &text));
}

TEST_F(MessageQueueTest, AReceiveMovesTheRestDownToSlotZero) {
  const std::string name = QueueName("");
  TMessageQueue queue(name.c_str());
  EXPECT_FALSE(queue.AnyMessageWaiting());
  ASSERT_TRUE(TMessageQueue::Post(name.c_str(), 1, "first", 5));
  EXPECT_TRUE(queue.AnyMessageWaiting());
  ASSERT_TRUE(TMessageQueue::Post(name.c_str(), 2, "second", 6));
  ASSERT_TRUE(TMessageQueue::Post(name.c_str(), 3, "third", 5));
  const Message m = Take(queue);
  EXPECT_EQ(m.code, 1u);
  EXPECT_EQ(m.data, "first");

  RawBlock block(name, kBlock);
  ASSERT_TRUE(block.ok());
  // With "first" gone, the block must look as if "second" had been posted to an empty queue: code
  // at 20, length at 24 and data at 28. "third" follows one slot later, at 328, 332 and 336.
  EXPECT_EQ(block.Get(8), 2u);
  EXPECT_EQ(block.Get(20), 2u);
  EXPECT_EQ(block.Get(24), 6u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes()) + 28, 6), "second");
  EXPECT_EQ(block.Get(328), 3u);
  EXPECT_EQ(block.Get(332), 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes()) + 336, 5), "third");

  EXPECT_EQ(Take(queue).code, 2u);
  EXPECT_TRUE(queue.AnyMessageWaiting());
  EXPECT_EQ(Take(queue).code, 3u);
  EXPECT_FALSE(queue.AnyMessageWaiting());
}

TEST_F(MessageQueueTest, PostingToAMissingQueueFails) {
  EXPECT_FALSE(TMessageQueue::PostText(QueueName("none").c_str(), 1, "x"));
  // A null name gets the same plain false as a name without a queue.
  EXPECT_FALSE(TMessageQueue::Post(nullptr, 1, "x", 1));
}

TEST_F(MessageQueueTest, ConstructionEmptiesABlockThatWasThere) {
  const std::string name = QueueName("");
  TMessageQueue first(name.c_str());
  ASSERT_TRUE(TMessageQueue::PostText(name.c_str(), 1, "old"));
  // Takes the same name while the first queue still lives, so both objects work on one block and
  // the first sees its message vanish.
  TMessageQueue second(name.c_str());
  ASSERT_NE(second.serverMap(), nullptr);
  EXPECT_FALSE(second.AnyMessageWaiting());
  EXPECT_FALSE(first.AnyMessageWaiting());
  RawBlock block(name, kBlock);
  ASSERT_TRUE(block.ok());
  // The old slot itself is wiped: code, length and the first data byte, not only the count.
  EXPECT_EQ(block.Get(20), 0u);
  EXPECT_EQ(block.Get(24), 0u);
  EXPECT_EQ(block.bytes()[28], 0);
}

TEST_F(MessageQueueTest, ABlockTooSmallForTheQueueLeavesItWithoutAServerMap) {
  const std::string name = QueueName("");
  platform::SharedMemoryHandle small = 0;
  // Made before the queue, so that the constructor meets a block already under its name whose 56
  // bytes cannot hold the 9876 it needs.
  ASSERT_TRUE(platform::CreateSharedMemory((name + "_fm").c_str(), 56, &small));
  {
    TMessageQueue queue(name.c_str());
    EXPECT_EQ(queue.serverMap(), nullptr);
    EXPECT_FALSE(queue.AnyMessageWaiting());
    uint32_t code = 0;
    uint32_t length = 0;
    char buffer[kMessageSize];
    EXPECT_FALSE(queue.Receive(&code, buffer, &length));
    EXPECT_FALSE(TMessageQueue::PostText(name.c_str(), 1, "x"));
    // A failed construction leaves nothing behind that would make the name look like a working
    // queue.
    EXPECT_FALSE(queuetest::IsRegistered(name));
    // Its mutex was closed again.
    platform::MutexHandle mutex = 0;
    EXPECT_FALSE(platform::OpenNamedMutex(name.c_str(), &mutex));
  }
  // Held until the queue is gone, so the small block is there for each check above.
  platform::CloseSharedMemory(small);
}

TEST_F(MessageQueueTest, AQueueIsRegisteredWhileItLives) {
  const std::string name = QueueName("");
  {
    TMessageQueue queue(name.c_str());
    EXPECT_TRUE(queuetest::IsRegistered(name));
    EXPECT_EQ(TMessageQueue::CountQueues(name.c_str()), 1);
    // Whatever is below the registration goes with it.
    queuetest::Register(name + "\\below");
    // False means that nothing was removed: the queue is alive, so neither its entry nor the key
    // below it counts as stale.
    EXPECT_FALSE(TMessageQueue::RemoveStaleQueues());
    EXPECT_TRUE(queuetest::IsRegistered(name));
  }
  // The destructor removes the entry together with the subkey added above.
  EXPECT_FALSE(queuetest::IsRegistered(name));
  EXPECT_EQ(TMessageQueue::CountQueues(name.c_str()), 0);
  EXPECT_FALSE(TMessageQueue::PostText(name.c_str(), 1, "x"));
}

TEST_F(MessageQueueTest, CountQueuesComparesThePrefixByteForByte) {
  const std::string base = QueueName("_");
  // Null and the empty prefix both match every countable queue, so those checks are made relative
  // to what was already registered.
  const int32_t before = TMessageQueue::CountQueues(nullptr);
  TMessageQueue a1((base + "a1").c_str(), 10, 2);
  TMessageQueue a2((base + "a2").c_str(), 10, 2);
  TMessageQueue b1((base + "b1").c_str(), 10, 2);
  EXPECT_EQ(TMessageQueue::CountQueues((base + "a").c_str()), 2);
  EXPECT_EQ(TMessageQueue::CountQueues((base + "b1").c_str()), 1);
  // A prefix longer than the name does not match: "b12" finds nothing although "b1" exists.
  EXPECT_EQ(TMessageQueue::CountQueues((base + "b12").c_str()), 0);
  EXPECT_EQ(TMessageQueue::CountQueues(base.c_str()), 3);
  // Registry names ignore case; the prefix does not.
  EXPECT_EQ(TMessageQueue::CountQueues((base + "A").c_str()), 0);
  EXPECT_EQ(TMessageQueue::CountQueues(nullptr), before + 3);
  EXPECT_EQ(TMessageQueue::CountQueues(""), before + 3);
}

TEST_F(MessageQueueTest, ALongNameWorksButIsNeitherCountedNorCleaned) {
  // The 40-character names sort before the short one, so the walk (from
  // the last name) meets the short one first.
  const std::string base = QueueName("_");
  // Pads to 40 characters in all: base, one letter that fixes the sort order, then as many 'x' as
  // are left.
  const std::string longName = base + "a" + std::string(40 - base.size() - 1, 'x');
  const std::string staleLong = base + "b" + std::string(40 - base.size() - 1, 'x');
  ASSERT_EQ(longName.size(), 40u);
  TMessageQueue queue(longName.c_str());
  TMessageQueue shortOne((base + "c").c_str());
  ASSERT_TRUE(TMessageQueue::PostText(longName.c_str(), 4, "long"));
  const Message m = Take(queue);
  EXPECT_EQ(m.code, 4u);
  EXPECT_EQ(m.data, std::string("long", 5));
  EXPECT_TRUE(queuetest::IsRegistered(longName));
  // Only the short name is counted, although both queues live and both names begin with base.
  EXPECT_EQ(TMessageQueue::CountQueues(base.c_str()), 1);

  queuetest::Register(staleLong);
  queuetest::Register(base + "d");
  // True on account of the short stale entry alone; the long one is passed over and stays.
  EXPECT_TRUE(TMessageQueue::RemoveStaleQueues());
  EXPECT_FALSE(queuetest::IsRegistered(base + "d"));
  EXPECT_TRUE(queuetest::IsRegistered(staleLong));
  EXPECT_TRUE(queuetest::IsRegistered(longName));
  // Removed by hand, since RemoveStaleQueues has just been shown to leave it.
  queuetest::Unregister(staleLong);
}

TEST_F(MessageQueueTest, RegistrationsWithoutAQueueAreRemovedPassAfterPass) {
  const std::string base = QueueName("_");
  TMessageQueue alive((base + "alive").c_str());
  queuetest::Register(base + "gone1");
  queuetest::Register(base + "gone2");
  queuetest::Register(base + "gone3");
  // A mutex alone is not a queue.
  platform::MutexHandle mutex = 0;
  ASSERT_TRUE(platform::CreateNamedMutex((base + "gone3").c_str(), false, &mutex));
  // Counts the living queue and the three bare registrations alike, as counting does not ask
  // whether a queue is behind an entry.
  EXPECT_EQ(TMessageQueue::CountQueues(base.c_str()), 4);
  // A single call clears all three entries, so removing one must not make the walk skip its
  // neighbour.
  EXPECT_TRUE(TMessageQueue::RemoveStaleQueues());
  EXPECT_EQ(TMessageQueue::CountQueues(base.c_str()), 1);
  EXPECT_TRUE(queuetest::IsRegistered(base + "alive"));
  // With nothing stale left the answer turns false, which tells a caller that the cleanup is
  // complete.
  EXPECT_FALSE(TMessageQueue::RemoveStaleQueues());
  platform::CloseNamedMutex(mutex);
}

class QueueLockTest : public MessageQueueTest {};

TEST_F(QueueLockTest, OperationsDoNotNestOnOneServerMap) {
  const std::string name = QueueName("");
  TMessageQueue queue(name.c_str());
  ASSERT_TRUE(TMessageQueue::PostText(name.c_str(), 1, "waiting"));
  TServerMap* server = queue.serverMap();
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(server->Lock());
  // The mutex would let this thread in again; the flag does not.
  EXPECT_FALSE(server->Lock());
  // These calls take the same lock and so report nothing, although a message is waiting. False
  // therefore means "none or not reachable now".
  EXPECT_FALSE(queue.AnyMessageWaiting());
  EXPECT_FALSE(Take(queue).taken);
  server->Unlock();
  EXPECT_TRUE(queue.AnyMessageWaiting());
  // The refused calls did not consume the message.
  EXPECT_EQ(Take(queue).code, 1u);
}

TEST_F(QueueLockTest, ALockHeldElsewhereMakesOperationsFailAndKeepsTheMessage) {
  const std::string name = QueueName("");
  TMessageQueue queue(name.c_str());
  ASSERT_TRUE(TMessageQueue::PostText(name.c_str(), 1, "kept"));
  // Steps the two threads through the test: 1 says the lock is held, 2 asks the holder to let go.
  std::atomic<int> stage(0);
  // A Windows mutex belongs to a thread and lets its owner in again, so only a second thread can
  // keep this one out.
  std::thread holder([&] {
    platform::MutexHandle mutex = 0;
    ASSERT_TRUE(platform::OpenNamedMutex(name.c_str(), &mutex));
    ASSERT_EQ(platform::WaitNamedMutex(mutex, 0), platform::MutexWait::kAcquired);
    stage = 1;
    while (stage != 2) platform::SleepMilliseconds(1);
    platform::ReleaseNamedMutex(mutex);
    platform::CloseNamedMutex(mutex);
  });
  while (stage != 1) platform::SleepMilliseconds(1);
  EXPECT_FALSE(TMessageQueue::PostText(name.c_str(), 2, "refused"));
  EXPECT_FALSE(queue.AnyMessageWaiting());
  EXPECT_FALSE(Take(queue).taken);
  stage = 2;
  // Joining first makes sure that the mutex has been released before the next receive tries it.
  holder.join();
  const Message m = Take(queue);
  EXPECT_EQ(m.code, 1u);
  // Still the first message and nothing after it: the refused post left no trace.
  EXPECT_EQ(m.data, std::string("kept", 5));
  EXPECT_FALSE(queue.AnyMessageWaiting());
}

TEST_F(QueueLockTest, ALockWhoseOwnerEndedCountsAsTaken) {
  const std::string name = QueueName("");
  TMessageQueue queue(name.c_str());
  ASSERT_TRUE(TMessageQueue::PostText(name.c_str(), 1, "before"));
  std::thread owner([&] {
    platform::MutexHandle mutex = 0;
    ASSERT_TRUE(platform::OpenNamedMutex(name.c_str(), &mutex));
    ASSERT_EQ(platform::WaitNamedMutex(mutex, 0), platform::MutexWait::kAcquired);
    // Closes the handle without releasing the mutex, so the thread ends as its owner and the mutex
    // becomes abandoned.
    platform::CloseNamedMutex(mutex);
  });
  // The post must come after the thread's end, because until then the lock is still properly held.
  owner.join();
  EXPECT_TRUE(TMessageQueue::PostText(name.c_str(), 2, "after"));
  // The message stored before the lock was abandoned is still delivered first; taking over the
  // lock does not empty the queue.
  EXPECT_EQ(Take(queue).code, 1u);
  EXPECT_EQ(Take(queue).code, 2u);
}

// A block whose header was damaged by a writer that ignored the lock.
struct Damage {
  const char* what;
  // The damaged header word; it is written after count, so a case that damages offset 8 has the
  // last say there.
  uint32_t offset;
  uint32_t value;
  uint32_t count;  // written at offset 8 first
};

class DamagedBlockTest : public MessageQueueTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedBlockTest, PostsFailAndTheOwnerEmptiesTheBlock) {
  const Damage& d = GetParam();
  const std::string name = QueueName(d.what);
  TMessageQueue queue(name.c_str());
  RawBlock block(name, kBlock);
  ASSERT_TRUE(block.ok());
  // Posts real messages up to the capacity, so a count of 33 or 0xFFFFFFFF claims more than the 32
  // that are there.
  for (uint32_t i = 0; i < d.count && i < 32; ++i) {
    ASSERT_TRUE(TMessageQueue::PostText(name.c_str(), i + 1, "text"));
  }
  block.Put(8, d.count);
  block.Put(d.offset, d.value);
  // A copy of the whole block, so the check after the post notices a change in any slot as well as
  // in the header.
  const std::vector<unsigned char> damaged(block.bytes(), block.bytes() + kBlock);

  EXPECT_FALSE(TMessageQueue::PostText(name.c_str(), 99, "x"));
  EXPECT_TRUE(std::equal(damaged.begin(), damaged.end(), block.bytes())) << "a post changed a damaged block";

  // The receive buffer is exactly the message size, with a guard after it.
  std::vector<unsigned char> buffer(kMessageSize + 4096, 0xAB);
  uint32_t code = 0;
  uint32_t length = 0;
  // The owner reacts differently from a poster: its receive fails too, but it also resets the
  // block, and any messages in it are lost.
  EXPECT_FALSE(queue.Receive(&code, buffer.data(), &length));
  for (size_t i = kMessageSize; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAB) << i;
  // Emptied again in the owner's shape.
  EXPECT_EQ(block.Get(0), kBlock);
  EXPECT_EQ(block.Get(4), 0u);
  EXPECT_EQ(block.Get(8), 0u);
  EXPECT_EQ(block.Get(12), 32u);
  EXPECT_EQ(block.Get(16), 300u);
  EXPECT_FALSE(queue.AnyMessageWaiting());
  // The reset block works again at once, without building a new queue.
  ASSERT_TRUE(TMessageQueue::PostText(name.c_str(), 5, "fine"));
  EXPECT_EQ(Take(queue).code, 5u);
}

// Each case makes the header contradict itself or the real block: 33 messages in 32 slots, a
// capacity of 1000 that would need 1000 x 308 + 20 = 308020 bytes, or a total of 9875, one byte
// short of what 32 slots take.
INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedBlockTest,
    ::testing::Values(Damage{"count33", 8, 33, 33}, Damage{"countmax", 8, 0xFFFFFFFFu, 0xFFFFFFFFu},
                      Damage{"capacity", 12, 1000, 0}, Damage{"capzero", 12, 0, 0}, Damage{"size", 16, 5000, 0},
                      Damage{"totalbig", 0, 100000, 0}, Damage{"totalsmall", 0, 10, 0}, Damage{"totalzero", 0, 0, 0},
                      Damage{"total", 0, 9875, 0},
                      // A poster then maps fewer bytes than the 20-byte header
                      // and must refuse before it reads any of the header.
                      Damage{"totalword", 0, 4, 0}, Damage{"totalshort", 0, 19, 0}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.what); });

TEST_F(MessageQueueTest, TheOwnerReadsNoSlotBeyondItsOwnShape) {
  // Posts never read a slot's length, so these harm only a receive. The
  // last case is a header of another shape that adds up to the same 9876
  // bytes (616 x 16 + 20), whose slot holds more than the owner's buffer.
  struct Case {
    const char* what;
    uint32_t count;
    uint32_t capacity;
    uint32_t messageSize;
    uint32_t slotLength;
  };
  // Slot lengths one above the limit and at the 32-bit maximum, then 600 bytes that are valid for
  // a 608-byte slot but twice the owner's message size.
  const Case cases[] = {{"slotlen", 1, 32, 300, 301}, {"slotlenmax", 2, 32, 300, 0xFFFFFFFFu},
                        {"shape", 1, 16, 608, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The tag keeps the three names apart, as the hash depends only on the running test.
    const std::string name = QueueName(c.what);
    TMessageQueue queue(name.c_str());
    RawBlock block(name, kBlock);
    ASSERT_TRUE(block.ok());
    // Fills the slots with a byte unlike the 0xAB guard, so that anything copied too far would
    // show.
    std::memset(block.bytes() + 20, 'q', kBlock - 20);
    block.Put(8, c.count);
    block.Put(12, c.capacity);
    block.Put(16, c.messageSize);
    // Offsets 20 and 24 are the code and length of slot 0, the one a receive reads.
    block.Put(20, 1);
    block.Put(24, c.slotLength);

    std::vector<unsigned char> buffer(kMessageSize + 4096, 0xAB);
    uint32_t code = 0;
    uint32_t length = 0;
    // The header alone would pass in the "shape" case, so the owner has to compare it with the
    // capacity and message size it was built with.
    EXPECT_FALSE(queue.Receive(&code, buffer.data(), &length));
    for (size_t i = kMessageSize; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAB) << i;
    EXPECT_EQ(block.Get(8), 0u);
    EXPECT_EQ(block.Get(12), 32u);
    EXPECT_EQ(block.Get(16), 300u);
    // The slots are wiped along with the header, so the bad length cannot come back with a later
    // message.
    EXPECT_EQ(block.Get(24), 0u);
    EXPECT_FALSE(queue.AnyMessageWaiting());
  }
}

TEST_F(MessageQueueTest, APostThatFitsAForeignShapeStaysInsideTheBlock) {
  // 616 x 16 + 20 = 9876: a consistent header of another shape. A post
  // follows it (it cannot know better) and writes inside the block only.
  const std::string name = QueueName("");
  TMessageQueue queue(name.c_str());
  RawBlock block(name, kBlock);
  ASSERT_TRUE(block.ok());
  block.Put(12, 16);
  block.Put(16, 608);
  // 15 of 16 slots in use leaves exactly one free, the last, where an overrun would leave the
  // block.
  block.Put(8, 15);
  std::vector<char> data(608, 'z');
  EXPECT_TRUE(TMessageQueue::Post(name.c_str(), 3, data.data(), 608));
  EXPECT_EQ(block.Get(8), 16u);
  // Slot 15 starts at 20 + 15 x 616 = 9260. Its data begins 8 bytes later, at 9268, and 608 bytes
  // from there end exactly at 9876.
  EXPECT_EQ(block.Get(20 + 15 * 616), 3u);
  EXPECT_EQ(block.Get(24 + 15 * 616), 608u);
  EXPECT_EQ(block.bytes()[kBlock - 1], 'z');
  // All 16 slots are now taken, so even a single byte is refused, although the owner's own shape
  // has 32.
  EXPECT_FALSE(TMessageQueue::Post(name.c_str(), 3, data.data(), 1));
}

}  // namespace
}  // namespace mq
