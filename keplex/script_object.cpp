#include "keplex/script_object.h"

namespace keplex {

KemResult KEM_CALL CreateKeplexInstance(void*) { return kKemOk; }
KemResult KEM_CALL DestroyKeplexInstance(void*) { return kKemOk; }

KemResult KEM_CALL Keplex_IKemHmXScript::Call(KemCallRecord*) { return kKemOk; }

}  // namespace keplex
