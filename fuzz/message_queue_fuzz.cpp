// The queue's block as another process may leave it. The owner's block
// (its shape chosen by the input) starts either from the input's bytes or
// empty, then a sequence of operations runs on it: the owner asks whether
// a message waits and takes one, a poster maps the block as it would
// (as many bytes as the block's first word says) and stores one, or a
// rogue process overwrites some bytes. Every view is a buffer of exactly
// the bytes mapped, so a read or write past it is caught. After each of
// its operations the owner has the block in its own shape again, and until
// the block is first damaged by hand, the messages come out as they went
// in.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "queue/message_queue.h"

namespace {

using kemfuzz::Require;

uint32_t Get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void Put32(unsigned char* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

struct Message {
  uint32_t code;
  std::string bytes;
};

// A view the queue code works on but does not own: it is detached before
// the map's destructor would unmap it.
template <typename Map>
struct BorrowedView {
  Map map;
  BorrowedView(unsigned char* view, uint32_t size) {
    map.view = view;
    map.viewSize = size;
  }
  ~BorrowedView() { map.view = nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kemfuzz::Input in(data, size);
  const uint32_t messageSize = in.Byte();
  const uint32_t capacity = in.Byte() % 16;
  const bool startEmpty = (in.Byte() & 1) != 0;
  const uint32_t total = (messageSize + 8) * capacity + 20;

  std::vector<unsigned char> block(total, 0);
  if (startEmpty) {
    // The layout as the block's owner makes it.
    Put32(&block[0], total);
    Put32(&block[12], capacity);
    Put32(&block[16], messageSize);
  } else {
    const std::string bytes = in.Bytes(total);
    std::memcpy(block.data(), bytes.data(), bytes.size());
  }
  bool modelled = startEmpty;
  std::deque<Message> model;

  BorrowedView<mq::TServerMap> owner(block.data(), total);
  owner.map.messageSize = messageSize;
  owner.map.capacity = capacity;

  for (int step = 0; step < 64 && in.Left() > 0; ++step) {
    const uint8_t operation = in.Byte() % 4;
    const bool ownerStep = operation <= 1;
    switch (operation) {
      case 0: {
        const bool waiting = mq::BlockMessageWaiting(&owner.map);
        if (modelled) Require(waiting == !model.empty(), "a message waits when one was posted");
        break;
      }
      case 1: {
        // Exactly the message size, as the contract asks of the caller.
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[messageSize == 0 ? 1 : messageSize]);
        uint32_t code = 0;
        uint32_t length = 0;
        const bool taken = mq::BlockReceive(&owner.map, &code, buffer.get(), &length);
        if (taken) Require(length <= messageSize, "a message fits the message size");
        if (modelled) {
          Require(taken == !model.empty(), "a posted message is received");
          if (taken) {
            Require(code == model.front().code, "the oldest message's code");
            Require(std::string(reinterpret_cast<char*>(buffer.get()), length) == model.front().bytes,
                    "the oldest message's bytes");
            model.pop_front();
          }
        }
        break;
      }
      case 2: {
        const uint32_t code = in.Word();
        const std::string bytes = in.Bytes(in.Byte() % (messageSize + 2));
        // A poster maps as many bytes as the first word says; more than the
        // block holds does not map.
        const uint32_t mapped = Get32(block.data());
        if (mapped == 0 || mapped > total) break;
        std::unique_ptr<unsigned char[]> view(new unsigned char[mapped]);
        std::memcpy(view.get(), block.data(), mapped);
        bool stored = false;
        {
          BorrowedView<mq::TClientMap> poster(view.get(), mapped);
          stored = mq::BlockPost(&poster.map, code, bytes.data(), static_cast<uint32_t>(bytes.size()));
        }
        std::memcpy(block.data(), view.get(), mapped);
        if (modelled) {
          const bool fits = model.size() < capacity && bytes.size() <= messageSize;
          Require(stored == fits, "a post is stored when it fits");
          if (stored) model.push_back(Message{code, bytes});
        }
        break;
      }
      case 3: {
        // Another process writes over part of the block.
        const uint32_t at = in.Word() % total;
        const std::string bytes = in.Bytes(1 + in.Byte() % 8);
        const size_t n = bytes.size() < total - at ? bytes.size() : total - at;
        std::memcpy(&block[at], bytes.data(), n);
        modelled = false;
        break;
      }
    }
    const uint32_t count = Get32(&block[8]);
    const bool shaped =
        Get32(&block[0]) == total && Get32(&block[12]) == capacity && Get32(&block[16]) == messageSize;
    // The owner repairs what it finds damaged: after its own operations
    // the block has its shape again.
    if (ownerStep) Require(shaped && count <= capacity, "the owner leaves a block of its own shape");
    if (shaped && modelled) Require(count == model.size(), "the count is the number of messages waiting");
  }
  return 0;
}
