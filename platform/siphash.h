// SipHash-2-4: a keyed 64-bit message authentication code over bytes.
#ifndef PLATFORM_SIPHASH_H
#define PLATFORM_SIPHASH_H

#include <cstddef>
#include <cstdint>

namespace platform {

// The SipHash-2-4 tag of the message under the 16-byte key (k0 is key
// bytes 0-7, k1 bytes 8-15, both little-endian), as a 64-bit number whose
// little-endian bytes are the tag's bytes.
uint64_t SipHash24(const uint8_t key[16], const uint8_t* message, size_t size);

}  // namespace platform

#endif  // PLATFORM_SIPHASH_H
