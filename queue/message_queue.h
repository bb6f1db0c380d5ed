// Inter-instance message queues: a fixed ring of messages in a named
// shared block, guarded by a named mutex of the queue's name. The process
// that constructs a TMessageQueue owns the queue and reads from it; any
// process may post to it by name. Owners register their queues under
// HKEY_CURRENT_USER "Software\Orvalis\Corvane 8\queues" so that the
// registrations of crashed owners can be found and removed.
//
// The block (all fields 32-bit unsigned little-endian; S the message size,
// N the capacity): 0 total size (S + 8) x N + 20, 4 zero, 8 count of
// waiting messages, 12 N, 16 S, then N slots of S + 8 bytes at 20: code,
// data length, S bytes of data. Slots 0 to count - 1 hold the waiting
// messages, oldest first. The mapping is named after the queue + "_fm".
//
// Nothing read from the block is trusted; every field is read once and
// checked before it is used. A poster finds a block damaged when its
// header does not fit the bytes it mapped (a total other than those bytes
// or below 20, a capacity and message size that do not add up to the
// total, a count above the capacity): it answers false and leaves the
// block as it is. The owner compares the header with the shape it made
// itself (so even a header of another shape that adds up is damaged to
// it) and also finds a block damaged when the oldest slot's length exceeds
// the message size: it empties the block again (as construction does,
// count reset to 0) and answers that no message waits. The waiting
// messages are lost then, since none of them can be trusted.
//
// Vaultkeep, kemhost and the reminder program all link this library, so
// the queues' names, shape and message codes are written here alone.
#ifndef QUEUE_MESSAGE_QUEUE_H
#define QUEUE_MESSAGE_QUEUE_H

#include <cstdint>
#include <string>

#include "platform/named_mutex.h"
#include "platform/shared_memory.h"

namespace mq {

// The machine's queue, owned by the title machine, and the reminder
// program's.
constexpr char kMachineQueueName[] = "zontrixqueue";
constexpr char kReminderQueueName[] = "reminderqueue";

// The shape of both queues: 300-byte messages in 32 slots (a block of
// 9876 bytes).
constexpr uint32_t kMessageSize = 300;
constexpr uint32_t kCapacity = 32;

// The codes posted to "zontrixqueue".
enum MachineMessage : uint32_t {
  kTitleSaved = 1,    // text: "category\title" of a newly saved title (may be empty)
  kShowGuide = 2,     // the machine fires "guide"
  kShowSettings = 3,  // the machine fires "settings"
  kEject = 5,         // empty text; the machine fires "eject"
  kShowAbout = 6,     // the machine fires "about"
  kRestartGuide = 7,  // the guide starts again
};

// The codes posted to "reminderqueue".
enum ReminderMessage : uint32_t {
  kReminderReadPreferences = 1,  // empty text, after every change of the preferences
  kReminderGuideConnected = 9,   // empty text, after a confirmed guide connection
};

// Every access to a block waits this long at most for its mutex.
constexpr uint32_t kQueueLockTimeoutMs = 500;

// The handles of one queue as one process sees them. Destroying it
// releases the mutex if it holds it, unmaps the view and closes both
// handles.
class TMQData {
 public:
  TMQData() = default;
  ~TMQData();
  TMQData(const TMQData&) = delete;
  TMQData& operator=(const TMQData&) = delete;

  // Takes the mutex, waiting at most kQueueLockTimeoutMs; a mutex its
  // owner left by dying counts as taken. Fails at once, without waiting,
  // when this object holds the mutex already: operations never nest.
  bool Lock();
  void Unlock();

  platform::MutexHandle mutex = 0;
  platform::SharedMemoryHandle mapping = 0;
  unsigned char* view = nullptr;
  uint32_t locked = 0;    // this object holds the mutex now
  uint32_t viewSize = 0;  // bytes mapped at `view`
};

// The owner's view: the shape it gave the block.
class TServerMap : public TMQData {
 public:
  uint32_t messageSize = 0;
  uint32_t capacity = 0;
};

// A poster's or checker's view.
class TClientMap : public TMQData {
 public:
  // Opens the queue's mutex and mapping, maps 8 bytes to read the total
  // size and then maps that many. False when any step fails.
  bool Open(const char* name);
};

class TMessageQueue {
 public:
  // Creates (or opens, when another process made them) the queue's mutex
  // and block, empties the block under the lock, and registers the queue.
  // When the mutex or block cannot be had, the queue has no server map and
  // every operation on it fails.
  TMessageQueue(const char* name, uint32_t messageSize, uint32_t capacity);
  // A queue of the machine's shape (kMessageSize, kCapacity).
  explicit TMessageQueue(const char* name) : TMessageQueue(name, kMessageSize, kCapacity) {}
  // Removes the registration (when construction made one), then unmaps and
  // closes.
  ~TMessageQueue();
  TMessageQueue(const TMessageQueue&) = delete;
  TMessageQueue& operator=(const TMessageQueue&) = delete;

  // Whether at least one message waits (false when the lock cannot be had).
  bool AnyMessageWaiting();

  // Takes the oldest message: its code, its length and that many bytes
  // into `data`, which holds at least the message size. The rest move one
  // slot down. False when none waits or the lock cannot be had.
  bool Receive(uint32_t* code, void* data, uint32_t* length);
  // Receive of a text message: *text is its data up to the first zero
  // byte (all of it when there is none).
  bool ReceiveText(uint32_t* code, std::string* text);

  // Stores a message in the queue `name` of any process. False when the
  // queue cannot be opened or locked, is full or damaged, or `length`
  // exceeds its message size: the message is then dropped.
  static bool Post(const char* name, uint32_t code, const void* data, uint32_t length);

  // Post with the text's bytes and its terminating zero (null counts as
  // the empty text).
  static bool PostText(const char* name, uint32_t code, const char* text);

  // The number of registered queues whose name begins with `prefix` (byte
  // compare; every one when null). Registrations are visited from the last
  // to the first and a name of 32 characters or more ends the walk.
  static int32_t CountQueues(const char* prefix);

  // Removes the registrations of queues whose mutex or block no longer
  // opens (their owner is gone), pass after pass until one removes
  // nothing. True when any was removed.
  static bool RemoveStaleQueues();

  const std::string& name() const { return name_; }
  // The owner's view, or null when construction failed (tests lock it to
  // show that operations refuse to nest).
  TServerMap* serverMap() { return server_; }

 private:
  std::string name_;
  TServerMap* server_ = nullptr;
};

}  // namespace mq

#endif  // QUEUE_MESSAGE_QUEUE_H
