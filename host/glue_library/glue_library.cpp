// ZxGlue.dll, kemhost's reference glue library: the form of the glue
// companion a module falls back to when the host offers no glue service.
// Every entry of its table is null, so a module that uses it must do
// nothing for each operation.
#include "frame/kem_abi.h"
#include "frame/kem_glue.h"

namespace {
const ZxGlueFuncs kTable = {};
}

KEM_EXPORT const ZxGlueFuncs* KEM_CALL GetZxGlueFuncs() { return &kTable; }
