/*
 * Makes the new value before touching the old result, and gives back the service reference that
 * KemQuery took on both outcomes.
 */
#include "frame/script_result.h"

#include "frame/kem_values.h"

namespace kem {

bool SetIntegerResult(IKemHostCallback* callback, int32_t n, KemCallRecord* call) {
  IKemTypeServices* types = KemQuery<IKemTypeServices>(callback, IID_IKemTypeServices);
  if (!types) return false;
  KemValue value{};
  const bool made = types->IntegerToValue(n, &value) == kKemOk;
  if (made) {
    types->ValueRelease(&call->result);
    // The call now owns the value, so it is not released here.
    call->result = value;
  }
  types->Release();
  return made;
}

}  // namespace kem
