// Little-endian 32- and 64-bit numbers inside byte formats.
#ifndef SANDBOX_LITTLE_ENDIAN_H
#define SANDBOX_LITTLE_ENDIAN_H

#include <cstdint>

namespace sandbox {

// Shifts work on the value, so the byte order is the same on every processor: 0x01020304 is stored
// as 04 03 02 01. `at` needs no alignment.
inline void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t GetU32(const uint8_t* at) {
  // Widened first, because a byte would otherwise be shifted as a signed int.
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

inline void PutU64(uint8_t* at, uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint64_t GetU64(const uint8_t* at) {
  uint64_t value = 0;
  // Starts with the highest byte, which the later shifts carry to the top.
  for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

}  // namespace sandbox

#endif  // SANDBOX_LITTLE_ENDIAN_H
