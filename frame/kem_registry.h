// Registration: the module's IKemRegister and the host's registry cache.
#ifndef FRAME_KEM_REGISTRY_H
#define FRAME_KEM_REGISTRY_H

#include "frame/kem_unknown.h"

// Put types the modules use.
constexpr int32_t kKemPutInteger = 3;   // 32-bit integer
constexpr int32_t kKemPutBoolean = 6;   // one byte
constexpr int32_t kKemPutWord = 8;      // 4 bytes of data
constexpr int32_t kKemPutText = 9;      // NUL-terminated text, size 0

struct IKemRegistryEntry : IKemUnknown {
  virtual KemResult KEM_CALL Put(int32_t type, const void* data, uint32_t size, const char* key) = 0;
};

struct IKemRegistryCache : IKemUnknown {
  // Adds an entry for (class, interface) to the dictionary; the entry is
  // handed out with a reference.
  virtual KemResult KEM_CALL AddEntry(void* dictionary, const KemGuid* classId, const KemGuid* iid,
                                      IKemRegistryEntry** out) = 0;
};

struct IKemRegister : IKemUnknown {
  virtual KemResult KEM_CALL Register(IKemRegistryCache* cache, void* dictionary) = 0;
};
inline constexpr KemGuid IID_IKemRegister = {0xAC3E7803, 0x0002, 0x8FE5, {0x00, 0x00, 0x08, 0x00, 0x07, 0x16, 0x0D, 0xC3}};

#endif  // FRAME_KEM_REGISTRY_H
