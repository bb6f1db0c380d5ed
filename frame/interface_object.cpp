/*
 * Keeps the module's count of live interface objects and allocates blocks for them.
 */
#include "frame/interface_object.h"

namespace kem {

int32_t& ModuleObjectCount() {
  static int32_t count = 0;
  return count;
}

void* AllocateWithRetry(IKemBlockAllocator* allocator, uint32_t size) {
  void* block = allocator->Allocate(size);
  while (!block) {
    // Read again each round, because a handler may uninstall itself, which ends the loop with
    // null.
    std::new_handler handler = std::get_new_handler();
    if (!handler) return nullptr;
    try {
      handler();
    } catch (const std::bad_alloc&) {
      return nullptr;  // the handler gave up
    }
    block = allocator->Allocate(size);
  }
  return block;
}

}  // namespace kem
