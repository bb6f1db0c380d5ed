// Imbrix's scripting object: the instance record and its IKemHmXScript.
#ifndef IMBRIX_SCRIPT_OBJECT_H
#define IMBRIX_SCRIPT_OBJECT_H

#include "frame/interface_object.h"
#include "frame/kem_script.h"

namespace imbrix {

// The instance record: the host's header, then the object's own data,
// which grows with the import methods.
struct ImbrixInstance {
  KemInstanceHeader header;
};

KemResult KEM_CALL CreateImbrixInstance(void* instance);
KemResult KEM_CALL DestroyImbrixInstance(void* instance);

class Imbrix_IKemHmXScript : public kem::InterfaceObject<IKemHmXScript> {
 public:
  // The import methods are not built yet: every call leaves the result as
  // the host set it.
  KemResult KEM_CALL Call(KemCallRecord* call) override;
};

}  // namespace imbrix

#endif  // IMBRIX_SCRIPT_OBJECT_H
