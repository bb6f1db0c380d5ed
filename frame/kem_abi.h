// The binary conventions every module shares with its host: the calling
// convention of interfaces and entry points, 32-bit results, 128-bit ids,
// and the host's value, symbol and rectangle types.
#ifndef FRAME_KEM_ABI_H
#define FRAME_KEM_ABI_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32) && !defined(_WIN64)
#define KEM_CALL __stdcall
#else
#define KEM_CALL
#endif

// Marks the five entry points; everything else in a module stays hidden.
#if defined(_WIN32)
#define KEM_EXPORT extern "C"
#else
#define KEM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using KemResult = int32_t;

constexpr KemResult kKemOk = 0;
constexpr KemResult kKemOutOfMemory = static_cast<KemResult>(0x80040002u);
constexpr KemResult kKemStillInUse = static_cast<KemResult>(0x80040003u);
constexpr KemResult kKemNoInterface = static_cast<KemResult>(0x80040004u);
constexpr KemResult kKemNoClass = static_cast<KemResult>(0x80040005u);
// A call whose work the module does not offer: its result stays as the
// host set it.
constexpr KemResult kKemNotImplemented = static_cast<KemResult>(0x80004001u);

// A 128-bit id laid out as the host expects: {d1-d2-d3-d4[0..1]-d4[2..7]}.
struct KemGuid {
  uint32_t d1;
  uint16_t d2;
  uint16_t d3;
  uint8_t d4[8];
};
static_assert(sizeof(KemGuid) == 16, "ids are 16 bytes");

inline bool operator==(const KemGuid& a, const KemGuid& b) {
  return std::memcmp(&a, &b, sizeof(KemGuid)) == 0;
}
inline bool operator!=(const KemGuid& a, const KemGuid& b) { return !(a == b); }

// A host value. Its contents belong to the host: modules only pass values
// to host services, which read, make and release them.
struct KemValue {
  uint32_t type;
  uint32_t spare;
  uintptr_t data;
};

// A host symbol, interned by the host's type services.
using KemSymbol = uint32_t;

struct KemRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Value type codes the modules rely on (the host may use others).
constexpr int32_t kKemTypeInteger = 1;

#endif  // FRAME_KEM_ABI_H
