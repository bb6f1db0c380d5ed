#include "queue/message_queue.h"

#include <cstring>

#include "frame/byte_order.h"
#include "platform/registry.h"

namespace mq {
namespace {

constexpr char kQueuesKeyPath[] = "Software\\Orvalis\\Corvane 8\\queues";

// Block layout.
constexpr uint32_t kTotalOffset = 0;
constexpr uint32_t kZeroOffset = 4;
constexpr uint32_t kCountOffset = 8;
constexpr uint32_t kCapacityOffset = 12;
constexpr uint32_t kMessageSizeOffset = 16;
constexpr uint32_t kHeaderSize = 20;
constexpr uint32_t kSlotHeaderSize = 8;  // code, length
constexpr uint32_t kSizeProbe = 8;       // what a poster maps first

// (S + 8) x N + 20, or 0 when it does not fit 32 bits.
uint32_t BlockSize(uint32_t messageSize, uint32_t capacity) {
  const uint64_t total = (static_cast<uint64_t>(messageSize) + kSlotHeaderSize) * capacity + kHeaderSize;
  return total > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(total);
}

std::string MappingName(const char* name) { return std::string(name) + "_fm"; }

// The header as read once under the lock; every later use goes by these
// copies, so a writer ignoring the lock cannot change them in between.
struct Header {
  uint32_t total;
  uint32_t count;
  uint32_t capacity;
  uint32_t messageSize;
};

// The view must hold the whole header (the owner's always does; a
// poster's is checked first).
Header ReadHeader(const unsigned char* view) {
  return Header{kem::GetU32(view + kTotalOffset), kem::GetU32(view + kCountOffset), kem::GetU32(view + kCapacityOffset),
                kem::GetU32(view + kMessageSizeOffset)};
}

// Whether the header describes a block of exactly `mapped` bytes.
bool FitsMapping(const Header& header, uint32_t mapped) {
  return header.total >= kHeaderSize && header.total == mapped &&
         BlockSize(header.messageSize, header.capacity) == header.total && header.count <= header.capacity;
}

unsigned char* Slot(unsigned char* view, uint32_t index, uint32_t messageSize) {
  return view + kHeaderSize + static_cast<size_t>(index) * (messageSize + kSlotHeaderSize);
}

// Construction's writes: the total and the zero word, then (under the
// lock) everything from the count on cleared and the shape set.
void WriteSizeWords(TServerMap* server) {
  kem::PutU32(server->view + kTotalOffset, server->viewSize);
  kem::PutU32(server->view + kZeroOffset, 0);
}

void EmptyBlock(TServerMap* server) {
  std::memset(server->view + kCountOffset, 0, server->viewSize - kCountOffset);
  kem::PutU32(server->view + kCapacityOffset, server->capacity);
  kem::PutU32(server->view + kMessageSizeOffset, server->messageSize);
}

// The owner checks the header against the shape it made; a damaged block
// is emptied again. True when the header can be used.
bool CheckServerHeader(TServerMap* server, const Header& header) {
  if (header.total == server->viewSize && header.capacity == server->capacity &&
      header.messageSize == server->messageSize && header.count <= server->capacity) {
    return true;
  }
  WriteSizeWords(server);
  EmptyBlock(server);
  return false;
}

// The key of the registrations, open while this lives; none when it is
// not there.
class QueuesKey {
 public:
  QueuesKey() {
    if (!platform::RegOpenKey(platform::kHkeyCurrentUser, kQueuesKeyPath, &handle_)) handle_ = 0;
  }
  ~QueuesKey() { platform::RegCloseKey(handle_); }
  QueuesKey(const QueuesKey&) = delete;
  QueuesKey& operator=(const QueuesKey&) = delete;

  bool IsNone() const { return handle_ == 0; }
  platform::RegHandle handle() const { return handle_; }

 private:
  platform::RegHandle handle_ = 0;
};

// The registered names, from the last to the first, so a visited one may
// be deleted without disturbing the ones still to come.
class RegisteredNames {
 public:
  explicit RegisteredNames(const QueuesKey& key) : walk_(key.IsNone() ? 0 : key.handle()) {}
  bool Next(std::string* name) { return walk_.Next(name); }

 private:
  platform::SubkeysFromLast walk_;
};

void Register(const std::string& name) {
  platform::RegHandle key = 0;
  if (platform::RegCreateKey(platform::kHkeyCurrentUser, (std::string(kQueuesKeyPath) + "\\" + name).c_str(), &key)) {
    platform::RegCloseKey(key);
  }
}

void Unregister(const QueuesKey& queues, const char* name) {
  if (!queues.IsNone()) platform::RegDeleteTree(queues.handle(), name);
}

// A queue is alive when its mutex and block open and the block maps.
bool IsAlive(const char* name) {
  TClientMap client;
  return client.Open(name);
}

}  // namespace

TMQData::~TMQData() {
  if (locked != 0) Unlock();
  platform::UnmapSharedMemory(view);
  platform::CloseSharedMemory(mapping);
  platform::CloseNamedMutex(mutex);
}

bool TMQData::Lock() {
  if (locked != 0 || mutex == 0) return false;
  switch (platform::WaitNamedMutex(mutex, kQueueLockTimeoutMs)) {
    case platform::MutexWait::kAcquired:
    case platform::MutexWait::kAbandoned:
      locked = 1;
      return true;
    default:
      return false;
  }
}

void TMQData::Unlock() {
  if (locked == 0) return;
  platform::ReleaseNamedMutex(mutex);
  locked = 0;
}

bool TClientMap::Open(const char* name) {
  if (!platform::OpenNamedMutex(name, &mutex)) return false;
  if (!platform::OpenSharedMemory(MappingName(name).c_str(), &mapping)) return false;
  auto* probe = static_cast<unsigned char*>(platform::MapSharedMemory(mapping, kSizeProbe));
  if (probe == nullptr) return false;
  const uint32_t total = kem::GetU32(probe + kTotalOffset);
  platform::UnmapSharedMemory(probe);
  view = static_cast<unsigned char*>(platform::MapSharedMemory(mapping, total));
  if (view == nullptr) return false;
  viewSize = total;
  return true;
}

TMessageQueue::TMessageQueue(const char* name, uint32_t messageSize, uint32_t capacity) : name_(name) {
  const uint32_t total = BlockSize(messageSize, capacity);
  if (total == 0) return;
  TServerMap* server = new TServerMap;
  server->messageSize = messageSize;
  server->capacity = capacity;
  if (!platform::CreateNamedMutex(name_.c_str(), false, &server->mutex) ||
      !platform::CreateSharedMemory(MappingName(name_.c_str()).c_str(), total, &server->mapping)) {
    delete server;
    return;
  }
  server->view = static_cast<unsigned char*>(platform::MapSharedMemory(server->mapping, total));
  if (server->view == nullptr) {
    delete server;
    return;
  }
  server->viewSize = total;
  WriteSizeWords(server);
  // Emptying under the lock also empties a block another process made.
  if (server->Lock()) {
    EmptyBlock(server);
    server->Unlock();
  }
  server_ = server;
  Register(name_);
}

TMessageQueue::~TMessageQueue() {
  if (server_ != nullptr) Unregister(QueuesKey(), name_.c_str());
  delete server_;
}

bool BlockMessageWaiting(TServerMap* server) {
  const Header header = ReadHeader(server->view);
  return CheckServerHeader(server, header) && header.count > 0;
}

bool BlockReceive(TServerMap* server, uint32_t* code, void* data, uint32_t* length) {
  const Header header = ReadHeader(server->view);
  if (!CheckServerHeader(server, header) || header.count == 0) return false;
  const uint32_t size = server->messageSize;
  unsigned char* first = Slot(server->view, 0, size);
  const uint32_t slotLength = kem::GetU32(first + 4);
  if (slotLength > size) {
    WriteSizeWords(server);
    EmptyBlock(server);
    return false;
  }
  *code = kem::GetU32(first);
  *length = slotLength;
  std::memcpy(data, first + kSlotHeaderSize, slotLength);
  const uint32_t remaining = header.count - 1;
  std::memmove(first, Slot(server->view, 1, size), static_cast<size_t>(remaining) * (size + kSlotHeaderSize));
  kem::PutU32(server->view + kCountOffset, remaining);
  return true;
}

bool BlockPost(TMQData* client, uint32_t code, const void* data, uint32_t length) {
  // A first word below the header's size maps too little to hold one.
  if (client->viewSize < kHeaderSize) return false;
  const Header header = ReadHeader(client->view);
  if (!FitsMapping(header, client->viewSize) || header.count >= header.capacity || length > header.messageSize) {
    return false;
  }
  unsigned char* slot = Slot(client->view, header.count, header.messageSize);
  kem::PutU32(slot, code);
  kem::PutU32(slot + 4, length);
  if (length > 0) std::memcpy(slot + kSlotHeaderSize, data, length);
  kem::PutU32(client->view + kCountOffset, header.count + 1);
  return true;
}

bool TMessageQueue::AnyMessageWaiting() {
  if (server_ == nullptr || !server_->Lock()) return false;
  const bool waiting = BlockMessageWaiting(server_);
  server_->Unlock();
  return waiting;
}

bool TMessageQueue::Receive(uint32_t* code, void* data, uint32_t* length) {
  if (server_ == nullptr || !server_->Lock()) return false;
  const bool taken = BlockReceive(server_, code, data, length);
  server_->Unlock();
  return taken;
}

bool TMessageQueue::ReceiveText(uint32_t* code, std::string* text) {
  if (server_ == nullptr) return false;
  std::string data(server_->messageSize, '\0');
  uint32_t length = 0;
  if (!Receive(code, &data[0], &length)) return false;
  data.resize(length);
  text->assign(data.c_str());
  return true;
}

bool TMessageQueue::Post(const char* name, uint32_t code, const void* data, uint32_t length) {
  if (name == nullptr) return false;
  TClientMap client;
  if (!client.Open(name) || !client.Lock()) return false;
  const bool stored = BlockPost(&client, code, data, length);
  client.Unlock();
  return stored;
}

bool TMessageQueue::PostText(const char* name, uint32_t code, const char* text) {
  if (text == nullptr) text = "";
  return Post(name, code, text, static_cast<uint32_t>(std::strlen(text)) + 1);
}

int32_t TMessageQueue::CountQueues(const char* prefix) {
  const size_t prefixLength = prefix == nullptr ? 0 : std::strlen(prefix);
  int32_t count = 0;
  const QueuesKey key;
  RegisteredNames queues(key);
  std::string name;
  while (queues.Next(&name)) {
    if (std::strncmp(name.c_str(), prefix == nullptr ? "" : prefix, prefixLength) == 0) ++count;
  }
  return count;
}

bool TMessageQueue::RemoveStaleQueues() {
  bool removedAny = false;
  for (;;) {
    const QueuesKey queues;
    if (queues.IsNone()) return removedAny;
    bool removed = false;
    RegisteredNames names(queues);
    std::string name;
    while (names.Next(&name)) {
      if (IsAlive(name.c_str())) continue;
      Unregister(queues, name.c_str());
      // A registration that would not go is passed over, so the passes
      // end even then.
      platform::RegHandle left = 0;
      if (!platform::RegOpenKey(queues.handle(), name.c_str(), &left)) {
        removed = true;
        break;
      }
      platform::RegCloseKey(left);
    }
    if (!removed) return removedAny;
    removedAny = true;
  }
}

}  // namespace mq
