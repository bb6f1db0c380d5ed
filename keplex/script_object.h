// Keplex's scripting object: the instance record and its IKemHmXScript.
#ifndef KEPLEX_SCRIPT_OBJECT_H
#define KEPLEX_SCRIPT_OBJECT_H

#include <cstdint>

#include "frame/interface_object.h"
#include "frame/kem_script.h"

namespace keplex {

// Method 0, "new", returns at once.
constexpr int32_t kMethodNew = 0;
// The error every other method gives while the object is not set up.
constexpr int32_t kErrorSetUpFailed = -28;

// The instance record: the host's header.
struct KeplexInstance {
  KemInstanceHeader header;
};

KemResult KEM_CALL CreateKeplexInstance(void* instance);
KemResult KEM_CALL DestroyKeplexInstance(void* instance);

class Keplex_IKemHmXScript : public kem::InterfaceObject<IKemHmXScript> {
 public:
  // "new" returns at once. Every other method runs the first-use set-up
  // first, and the object has none (no machine key, no run frame): it
  // answers -28, the failed set-up.
  KemResult KEM_CALL Call(KemCallRecord* call) override;
};

}  // namespace keplex

#endif  // KEPLEX_SCRIPT_OBJECT_H
