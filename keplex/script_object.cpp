#include "keplex/script_object.h"

#include "frame/script_result.h"

namespace keplex {

KemResult KEM_CALL CreateKeplexInstance(void*) { return kKemOk; }
KemResult KEM_CALL DestroyKeplexInstance(void*) { return kKemOk; }

KemResult KEM_CALL Keplex_IKemHmXScript::Call(KemCallRecord* call) {
  if (!call || call->methodIndex == kMethodNew) return kKemOk;
  if (!kem::SetIntegerResult(KemHeaderOf(owner())->callback, kErrorSetUpFailed, call)) return kKemNotImplemented;
  return kKemOk;
}

}  // namespace keplex
