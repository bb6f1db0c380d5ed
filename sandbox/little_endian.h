// Little-endian 32-bit numbers inside byte formats.
#ifndef SANDBOX_LITTLE_ENDIAN_H
#define SANDBOX_LITTLE_ENDIAN_H

#include <cstdint>

namespace sandbox {

inline void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t GetU32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace sandbox

#endif  // SANDBOX_LITTLE_ENDIAN_H
