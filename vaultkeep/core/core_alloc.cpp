/*
 * Routes core allocations through one swappable function pointer that starts at malloc.
 */
#include "vaultkeep/core/core_alloc.h"

#include <cstdlib>

namespace {

void* MallocAllocator(size_t size) { return std::malloc(size); }

CoreAllocator g_allocator = &MallocAllocator;

}  // namespace

void* CoreAllocate(size_t size) { return g_allocator(size); }

CoreAllocator SetCoreAllocator(CoreAllocator allocator) {
  CoreAllocator previous = g_allocator;
  // The pointer is never null, so CoreAllocate calls it unchecked.
  g_allocator = allocator ? allocator : &MallocAllocator;
  return previous;
}
