#include "imbrix/script_object.h"

namespace imbrix {

KemResult KEM_CALL CreateImbrixInstance(void*) { return kKemOk; }
KemResult KEM_CALL DestroyImbrixInstance(void*) { return kKemOk; }

KemResult KEM_CALL Imbrix_IKemHmXScript::Call(KemCallRecord*) { return kKemOk; }

}  // namespace imbrix
