// IKemUnknown: the three operations every host and module interface begins with.
#ifndef FRAME_KEM_UNKNOWN_H
#define FRAME_KEM_UNKNOWN_H

#include "frame/kem_abi.h"

struct IKemUnknown {
  // Gives the interface with the id in *out (with a reference) and 0, or
  // null in *out and a failure result.
  virtual KemResult KEM_CALL QueryInterface(const KemGuid* iid, void** out) = 0;
  virtual uint32_t KEM_CALL AddRef() = 0;
  virtual uint32_t KEM_CALL Release() = 0;
};
inline constexpr KemGuid IID_IKemUnknown = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Releases an interface pointer and clears it; a null pointer is left alone.
template <class T>
inline void KemReleaseAndClear(T*& p) {
  if (p) {
    T* q = p;
    p = nullptr;
    q->Release();
  }
}

// Asks `from` for the interface `iid`; gives null when it is not there.
template <class T>
inline T* KemQuery(IKemUnknown* from, const KemGuid& iid) {
  void* out = nullptr;
  if (!from || from->QueryInterface(&iid, &out) != kKemOk) return nullptr;
  return static_cast<T*>(out);
}

#endif  // FRAME_KEM_UNKNOWN_H
