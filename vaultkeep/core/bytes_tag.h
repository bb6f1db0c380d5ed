// A keyed hash of bytes under a key drawn once per process from the
// system's random source: two byte runs with the same tag are the same
// bytes, and no file can be made to look like another, since nobody
// outside the process knows the key.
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
