// Registration helpers: the registration class's IKemRegister object and
// the entries and puts it makes in the host's registry cache.
#ifndef FRAME_REGISTRATION_H
#define FRAME_REGISTRATION_H

#include "frame/interface_object.h"
#include "frame/kem_registry.h"

namespace kem {

struct RegistryPut {
  int32_t type;
  const void* data;
  uint32_t size;
  const char* key;
};

// Adds the entry (class, interface) and makes the puts in order. The
// first failing host call ends it with its result; else the last result.
KemResult RegisterEntry(IKemRegistryCache* cache, void* dictionary, const KemGuid& classId, const KemGuid& iid,
                        const RegistryPut* puts, size_t putCount);

// A module's registration: everything it puts into the host's cache. It
// gets the registration instance, for the host callback.
using RegisterProc = KemResult (*)(void* instance, IKemRegistryCache* cache, void* dictionary);

// The IKemRegister interface object of a registration class.
template <RegisterProc Proc>
class RegisterObject : public InterfaceObject<IKemRegister> {
 public:
  KemResult KEM_CALL Register(IKemRegistryCache* cache, void* dictionary) override {
    return Proc(owner(), cache, dictionary);
  }
};

// Create and destroy procedures of classes whose instances hold nothing.
KemResult KEM_CALL CreateNothing(void* instance);
KemResult KEM_CALL DestroyNothing(void* instance);

// Puts of the scripting classes: the method table text and the one-byte
// "safeForCorvane" flag.
inline RegistryPut MsgTablePut(const char* text) { return RegistryPut{kKemPutText, text, 0, "msgTable"}; }
extern const uint8_t kTrueByte;
inline RegistryPut SafeForCorvanePut() { return RegistryPut{kKemPutBoolean, &kTrueByte, 1, "safeForCorvane"}; }

}  // namespace kem

#endif  // FRAME_REGISTRATION_H
