/*
 * Walks a class table in a nested loop, handing over each matching class before its interfaces.
 */
#include "frame/class_table.h"

namespace kem {

KemResult WalkClasses(const ClassTable& table, const KemGuid* classId, ClassVisitor onClass,
                      InterfaceVisitor onInterface, void* context) {
  for (size_t c = 0; c < table.count; ++c) {
    const ClassDef& cls = table.classes[c];
    // An id that matches no class still ends in kKemOk, so only the visitors can reveal a miss.
    if (classId && cls.id != *classId) continue;
    if (onClass) {
      if (KemResult r = onClass(context, cls)) return r;
    }
    if (!onInterface) continue;
    for (size_t i = 0; i < cls.interfaceCount; ++i) {
      if (KemResult r = onInterface(context, cls, cls.interfaces[i])) return r;
    }
  }
  return kKemOk;
}

}  // namespace kem
