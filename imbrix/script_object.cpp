#include "imbrix/script_object.h"

#include "frame/script_result.h"

namespace imbrix {

KemResult KEM_CALL CreateImbrixInstance(void*) { return kKemOk; }
KemResult KEM_CALL DestroyImbrixInstance(void*) { return kKemOk; }

KemResult KEM_CALL Imbrix_IKemHmXScript::Call(KemCallRecord* call) {
  if (!call || call->methodIndex == kMethodNew) return kKemOk;
  if (call->methodIndex == kMethodHub) return kKemNotImplemented;
  if (!kem::SetIntegerResult(KemHeaderOf(owner())->callback, kErrorNotSetUp, call)) return kKemNotImplemented;
  return kKemOk;
}

}  // namespace imbrix
