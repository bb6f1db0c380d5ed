// Imbrix's scripting object: the instance record and its IKemHmXScript.
#ifndef IMBRIX_SCRIPT_OBJECT_H
#define IMBRIX_SCRIPT_OBJECT_H

#include <cstdint>

#include "frame/interface_object.h"
#include "frame/kem_script.h"

namespace imbrix {

// Method 0, "new", returns at once; method 20, "kpimHub", goes to the hub
// before anything else.
constexpr int32_t kMethodNew = 0;
constexpr int32_t kMethodHub = 20;
// The error every other method gives while the object is not set up.
constexpr int32_t kErrorNotSetUp = -28;

// The instance record: the host's header.
struct ImbrixInstance {
  KemInstanceHeader header;
};

KemResult KEM_CALL CreateImbrixInstance(void* instance);
KemResult KEM_CALL DestroyImbrixInstance(void* instance);

class Imbrix_IKemHmXScript : public kem::InterfaceObject<IKemHmXScript> {
 public:
  // "new" returns at once. The hub offers no operation: its result stays
  // VOID and the call fails. Every other method runs the first-use set-up
  // first, and the object has none (no machine key, no run frame): it
  // answers -28, not set up.
  KemResult KEM_CALL Call(KemCallRecord* call) override;
};

}  // namespace imbrix

#endif  // IMBRIX_SCRIPT_OBJECT_H
