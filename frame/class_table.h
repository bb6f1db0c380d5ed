// A module's class table and the one walk over it that the entry points
// share.
#ifndef FRAME_CLASS_TABLE_H
#define FRAME_CLASS_TABLE_H

#include "frame/kem_host.h"

namespace kem {

// Makes an interface object for `instance`, stores it in *out and gives 0;
// on failure *out is null.
using InterfaceCreator = KemResult (*)(void* instance, void** out);

struct InterfaceDef {
  KemGuid id;
  uint32_t version;
  InterfaceCreator create;
};

struct ClassDef {
  KemGuid id;
  uint32_t version;
  uint32_t instanceSize;
  KemCreateProc create;
  KemDestroyProc destroy;
  const InterfaceDef* interfaces;
  size_t interfaceCount;
};

struct ClassTable {
  const ClassDef* classes;
  size_t count;
};

// A visitor gives 0 to go on; anything else ends the walk and becomes its
// result.
using ClassVisitor = KemResult (*)(void* context, const ClassDef& cls);
using InterfaceVisitor = KemResult (*)(void* context, const ClassDef& cls, const InterfaceDef& iface);

// Visits the classes in table order (only the one with `classId` when it
// is not null): first the class visitor, then the interface visitor for
// each interface. Either visitor may be null. Gives 0 after a full walk.
KemResult WalkClasses(const ClassTable& table, const KemGuid* classId, ClassVisitor onClass,
                      InterfaceVisitor onInterface, void* context);

}  // namespace kem

#endif  // FRAME_CLASS_TABLE_H
