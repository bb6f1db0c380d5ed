// The instance record's host header and the two host services every
// instance is handed with it: the host callback and the block allocator.
#ifndef FRAME_KEM_HOST_H
#define FRAME_KEM_HOST_H

#include "frame/kem_unknown.h"

struct IKemBlockAllocator : IKemUnknown {
  // A block of `size` bytes, or null when the host has no memory.
  virtual void* KEM_CALL Allocate(uint32_t size) = 0;
  virtual void KEM_CALL Free(void* block) = 0;
};

// The host callback's QueryInterface gives the host services by id.
struct IKemHostCallback : IKemUnknown {
  // Creates an instance of a registered class and hands out `iid` on it.
  virtual KemResult KEM_CALL CreateInstance(const KemGuid* classId, const KemGuid* iid, void** out) = 0;
  // Makes `module`'s resources current; the previous state goes to *saved.
  virtual KemResult KEM_CALL UseModuleResources(void* module, void** saved) = 0;
  virtual KemResult KEM_CALL RestoreResources(void* saved) = 0;
};
inline constexpr KemGuid IID_IKemHostCallback = {0xC00BFC80, 0x3164, 0x101C, {0x9A, 0x9C, 0x00, 0x00, 0xC0, 0xDD, 0xAA, 0x4B}};

// The six words the host writes at the start of every instance record.
// Word 0 is the instance's own IKemUnknown, word 2 its host callback and
// word 3 its allocator; the others are the host's.
struct KemInstanceHeader {
  IKemUnknown* self;
  void* hostWord1;
  IKemHostCallback* callback;
  IKemBlockAllocator* allocator;
  void* hostWord4;
  void* hostWord5;
};

// A class's create and destroy procedures, given the instance record.
using KemCreateProc = KemResult(KEM_CALL*)(void* instance);
using KemDestroyProc = KemResult(KEM_CALL*)(void* instance);

inline KemInstanceHeader* KemHeaderOf(void* instance) { return static_cast<KemInstanceHeader*>(instance); }

#endif  // FRAME_KEM_HOST_H
