// Scripting classes: the call record and IKemHmXScript.
#ifndef FRAME_KEM_SCRIPT_H
#define FRAME_KEM_SCRIPT_H

#include "frame/kem_unknown.h"

// One call of a script method. The host sets `result` to VOID before the
// call; a method replaces it to give a result. For an instance method
// args[0] is the instance itself and is counted in argCount.
struct KemCallRecord {
  int32_t methodIndex;
  KemValue result;
  int32_t argCount;
  KemValue* args;
};

struct IKemHmXScript : IKemUnknown {
  virtual KemResult KEM_CALL Call(KemCallRecord* call) = 0;
};
inline constexpr KemGuid IID_IKemHmXScript = {0xAC401FB6, 0x0001, 0xF9B0, {0x00, 0x00, 0x08, 0x00, 0x07, 0x2C, 0x63, 0x26}};

#endif  // FRAME_KEM_SCRIPT_H
