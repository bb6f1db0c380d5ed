// Keplex's scripting object: the instance record and its IKemHmXScript.
#ifndef KEPLEX_SCRIPT_OBJECT_H
#define KEPLEX_SCRIPT_OBJECT_H

#include "frame/interface_object.h"
#include "frame/kem_script.h"

namespace keplex {

// The instance record: the host's header, then the object's own data,
// which grows with the export methods.
struct KeplexInstance {
  KemInstanceHeader header;
};

KemResult KEM_CALL CreateKeplexInstance(void* instance);
KemResult KEM_CALL DestroyKeplexInstance(void* instance);

class Keplex_IKemHmXScript : public kem::InterfaceObject<IKemHmXScript> {
 public:
  // The export methods are not built yet: every call leaves the result as
  // the host set it.
  KemResult KEM_CALL Call(KemCallRecord* call) override;
};

}  // namespace keplex

#endif  // KEPLEX_SCRIPT_OBJECT_H
