// Results of script calls that the media modules make without value
// conversions of their own.
#ifndef FRAME_SCRIPT_RESULT_H
#define FRAME_SCRIPT_RESULT_H

#include <cstdint>

#include "frame/kem_host.h"
#include "frame/kem_script.h"

namespace kem {

// Replaces the call's result with the integer `n`, made by the type
// services the host offers through `callback`. False, the result left as
// it was, when the host offers none or cannot make it.
bool SetIntegerResult(IKemHostCallback* callback, int32_t n, KemCallRecord* call);

}  // namespace kem

#endif  // FRAME_SCRIPT_RESULT_H
