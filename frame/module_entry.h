// The five entry points of a module, implemented once over its class
// table. A module's exports file forwards each export to these.
#ifndef FRAME_MODULE_ENTRY_H
#define FRAME_MODULE_ENTRY_H

#include "frame/class_table.h"

namespace kem {

// One 40-byte row of the class information array handed to the host.
struct ClassInfoRow {
  KemGuid classId;
  uint32_t classVersion;
  KemGuid interfaceId;
  uint32_t interfaceVersion;
};
static_assert(sizeof(ClassInfoRow) == 40, "class information rows are 40 bytes");

// 0 and the class's size and procedures, or 0x80040005 with the outputs
// untouched when the class is not in the table.
KemResult GetClassForm(const ClassTable& table, const KemGuid* classId, uint32_t* instanceSize,
                       KemCreateProc* create, KemDestroyProc* destroy);

// Allocates (rows + 1) * 40 bytes through `allocator` and fills one
// IKemUnknown row per class followed by its interfaces' rows, then a last
// row whose ids are zero. 0x80040002 and null in *out when allocation fails.
KemResult GetClassInfo(const ClassTable& table, IKemBlockAllocator* allocator, ClassInfoRow** out);

// The interface creator's result, or 0x80040004 when no class visited has
// the interface. A null class id searches every class.
KemResult GetInterface(const ClassTable& table, void* instance, const KemGuid* classId, const KemGuid* iid,
                       void** out);

// 0x80040003 while interface objects of this module are alive, else 0.
KemResult CanUnloadNow();

}  // namespace kem

// Defines the five exports of a module with class table `table`.
#define KEM_DEFINE_MODULE_EXPORTS(table)                                                                  \
  KEM_EXPORT KemResult KEM_CALL DllGetClassForm(const KemGuid* classId, uint32_t* instanceSize,           \
                                                KemCreateProc* create, KemDestroyProc* destroy) {         \
    return kem::GetClassForm(table, classId, instanceSize, create, destroy);                              \
  }                                                                                                       \
  KEM_EXPORT KemResult KEM_CALL DllGetClassInfo(IKemBlockAllocator* allocator, kem::ClassInfoRow** out) { \
    return kem::GetClassInfo(table, allocator, out);                                                      \
  }                                                                                                       \
  KEM_EXPORT KemResult KEM_CALL DllGetInterface(void* instance, const KemGuid* classId, const KemGuid* iid, \
                                                void** out) {                                             \
    return kem::GetInterface(table, instance, classId, iid, out);                                         \
  }                                                                                                       \
  KEM_EXPORT KemResult KEM_CALL DllGetClassObject(void*, void*, void*) { return kKemNoClass; }            \
  KEM_EXPORT KemResult KEM_CALL DllCanUnloadNow() { return kem::CanUnloadNow(); }

#endif  // FRAME_MODULE_ENTRY_H
