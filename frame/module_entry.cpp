/*
 * Answers a host's questions about a module by walking its class table with small visitor
 * functions. Each walk carries a search or filler struct as its context, and the visitors leave
 * what they find there, because the result of the walk itself is not looked at. A visitor returns
 * 1 to end the walk once it has its answer and 0 to go on.
 */
#include "frame/module_entry.h"

#include "frame/interface_object.h"

namespace kem {
namespace {

struct ClassFormSearch {
  uint32_t size = 0;
  KemCreateProc create = nullptr;
  KemDestroyProc destroy = nullptr;
  // Kept apart from the procedures, so a class counts as found whatever its size and procedures
  // hold.
  bool found = false;
};

KemResult StoreClassForm(void* context, const ClassDef& cls) {
  auto* search = static_cast<ClassFormSearch*>(context);
  search->size = cls.instanceSize;
  search->create = cls.create;
  search->destroy = cls.destroy;
  search->found = true;
  return 1;  // stop at the first class visited
}

struct InterfaceSearch {
  const KemGuid* iid;
  InterfaceCreator creator = nullptr;
};

KemResult FindInterface(void* context, const ClassDef&, const InterfaceDef& iface) {
  auto* search = static_cast<InterfaceSearch*>(context);
  if (iface.id != *search->iid) return 0;
  search->creator = iface.create;
  return 1;
}

// Serves both passes of GetClassInfo: without rows it only counts, with rows it also writes, and
// count is then the index of the next row. Sharing one Add keeps the two passes in step.
struct RowFiller {
  ClassInfoRow* rows = nullptr;  // null while counting
  size_t count = 0;

  void Add(const ClassDef& cls, const KemGuid& iid, uint32_t interfaceVersion) {
    if (rows) rows[count] = ClassInfoRow{cls.id, cls.version, iid, interfaceVersion};
    ++count;
  }
};

KemResult AddClassRow(void* context, const ClassDef& cls) {
  static_cast<RowFiller*>(context)->Add(cls, IID_IKemUnknown, 1);
  return 0;
}

KemResult AddInterfaceRow(void* context, const ClassDef& cls, const InterfaceDef& iface) {
  static_cast<RowFiller*>(context)->Add(cls, iface.id, iface.version);
  return 0;
}

}  // namespace

KemResult GetClassForm(const ClassTable& table, const KemGuid* classId, uint32_t* instanceSize,
                       KemCreateProc* create, KemDestroyProc* destroy) {
  if (!classId) return kKemNoClass;
  ClassFormSearch search;
  WalkClasses(table, classId, StoreClassForm, nullptr, &search);
  if (!search.found) return kKemNoClass;
  *instanceSize = search.size;
  *create = search.create;
  *destroy = search.destroy;
  return kKemOk;
}

KemResult GetClassInfo(const ClassTable& table, IKemBlockAllocator* allocator, ClassInfoRow** out) {
  RowFiller filler;
  WalkClasses(table, nullptr, AddClassRow, AddInterfaceRow, &filler);
  const size_t rows = filler.count;
  // Two classes with three interfaces between them make 2 + 3 = 5 rows, so 6 * 40 = 240 bytes are
  // asked for, the sixth row being the closing one.
  void* block = allocator->Allocate(static_cast<uint32_t>((rows + 1) * sizeof(ClassInfoRow)));
  if (!block) {
    *out = nullptr;
    return kKemOutOfMemory;
  }
  filler.rows = static_cast<ClassInfoRow*>(block);
  // The count restarts because it is now the write index; left at the total, the second walk would
  // write beyond the block.
  filler.count = 0;
  WalkClasses(table, nullptr, AddClassRow, AddInterfaceRow, &filler);
  // The closing row: both ids zero; its version words are not written.
  ClassInfoRow& last = filler.rows[rows];
  std::memset(&last.classId, 0, sizeof last.classId);
  std::memset(&last.interfaceId, 0, sizeof last.interfaceId);
  *out = filler.rows;
  return kKemOk;
}

KemResult GetInterface(const ClassTable& table, void* instance, const KemGuid* classId, const KemGuid* iid,
                       void** out) {
  if (!iid) return kKemNoInterface;
  InterfaceSearch search{iid};
  WalkClasses(table, classId, nullptr, FindInterface, &search);
  if (!search.creator) return kKemNoInterface;
  return search.creator(instance, out);
}

KemResult CanUnloadNow() { return ModuleObjectCount() > 0 ? kKemStillInUse : kKemOk; }

}  // namespace kem
