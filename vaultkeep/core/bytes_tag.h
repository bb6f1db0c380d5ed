// A keyed hash of bytes under a key drawn once per process from the
// system's random source, for telling whether bytes read again are the
// bytes read before: two runs of the same length and tag are taken to be
// the same, and since nobody outside the process knows the key, no file
// can be made to pass for another.
#ifndef VAULTKEEP_CORE_BYTES_TAG_H
#define VAULTKEEP_CORE_BYTES_TAG_H

#include <cstddef>
#include <cstdint>

namespace vk {

// The SipHash-2-4 tag of `size` bytes at `bytes` under the process's key.
// False when the system gave no key: nothing may then be compared by tag.
bool BytesTag(const void* bytes, size_t size, uint64_t* tag);

}  // namespace vk

#endif  // VAULTKEEP_CORE_BYTES_TAG_H
