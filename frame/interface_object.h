// The reference-counted interface object every module interface is made
// of: an operation table, the owner instance and a count. Interface
// objects live in blocks of the owner's host allocator.
#ifndef FRAME_INTERFACE_OBJECT_H
#define FRAME_INTERFACE_OBJECT_H

#include <new>

#include "frame/class_table.h"

namespace kem {

// The number of interface objects alive in this module; the module may be
// unloaded only at 0.
int32_t& ModuleObjectCount();

// Allocates `size` bytes through `allocator`. When the allocator fails and
// a process-wide out-of-memory handler (std::set_new_handler) is installed,
// the handler runs and the allocation is tried again, for as long as a
// handler exists and the allocator keeps failing. Gives null on failure.
void* AllocateWithRetry(IKemBlockAllocator* allocator, uint32_t size);

// Implements the three common operations of `Interface` for an object owned
// by an instance record. A concrete interface object derives from it and
// implements the interface's own operations; it reaches its instance
// through owner().
template <class Interface>
class InterfaceObject : public Interface {
 public:
  // Passes the question on to the owner, so every interface of an instance
  // is reachable from every other.
  KemResult KEM_CALL QueryInterface(const KemGuid* iid, void** out) override {
    return KemHeaderOf(owner_)->self->QueryInterface(iid, out);
  }

  uint32_t KEM_CALL AddRef() override {
    KemHeaderOf(owner_)->self->AddRef();
    return static_cast<uint32_t>(++count_);
  }

  // The owner is released on every Release, and once more when the object
  // frees itself: it held one reference for the object's own life.
  uint32_t KEM_CALL Release() override {
    const int32_t count = --count_;
    IKemUnknown* owner = KemHeaderOf(owner_)->self;
    if (count == 0) {
      IKemBlockAllocator* allocator = KemHeaderOf(owner_)->allocator;
      allocator->Free(this);
      --ModuleObjectCount();
      owner->Release();
    }
    owner->Release();
    return static_cast<uint32_t>(count);
  }

  void* owner() const { return owner_; }

  // The creator of the class table for interface objects of type Object.
  template <class Object>
  static KemResult Create(void* instance, void** out);

 protected:
  // Interface objects hold nothing but these fields, so freeing the block
  // is all their destruction takes.
  InterfaceObject() = default;

 private:
  void* owner_ = nullptr;
  int32_t count_ = 0;
};

template <class Interface>
template <class Object>
KemResult InterfaceObject<Interface>::Create(void* instance, void** out) {
  KemInstanceHeader* header = KemHeaderOf(instance);
  void* block = AllocateWithRetry(header->allocator, static_cast<uint32_t>(sizeof(Object)));
  if (!block) {
    *out = nullptr;
    return kKemOutOfMemory;
  }
  Object* object = new (block) Object();
  object->owner_ = instance;
  object->count_ = 1;
  header->self->AddRef();  // for the object's own life
  header->self->AddRef();  // for the reference handed out
  ++ModuleObjectCount();
  *out = static_cast<Interface*>(object);
  return kKemOk;
}

// The class table's creator for interface objects of type Object, which
// implement Interface.
template <class Interface, class Object>
constexpr InterfaceCreator CreatorOf() {
  return &InterfaceObject<Interface>::template Create<Object>;
}

}  // namespace kem

#endif  // FRAME_INTERFACE_OBJECT_H
