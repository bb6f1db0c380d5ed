/*
 * Tags bytes with SipHash-2-4 under a key that the first call draws and later calls reuse.
 */
#include "vaultkeep/core/bytes_tag.h"

#include "platform/secure_random.h"
#include "platform/siphash.h"

namespace vk {

bool BytesTag(const void* bytes, size_t size, uint64_t* tag) {
  struct Key {
    uint8_t bytes[16];
    bool drawn;
  };
  static const Key key = [] {
    Key made{};
    made.drawn = platform::SecureRandomBytes(made.bytes, sizeof made.bytes);
    return made;
  }();
  // A failed draw is kept as well, so later calls fail without retrying.
  if (!key.drawn) return false;
  *tag = platform::SipHash24(key.bytes, static_cast<const uint8_t*>(bytes), size);
  return true;
}

}  // namespace vk
