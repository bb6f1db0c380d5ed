// The one allocation path of the core strings and containers that must not
// throw. Memory from CoreAllocate is released with std::free. Tests swap the
// allocator to make allocations fail.
#ifndef VAULTKEEP_CORE_CORE_ALLOC_H
#define VAULTKEEP_CORE_CORE_ALLOC_H

#include <cstddef>

using CoreAllocator = void* (*)(size_t size);

// `size` bytes through the current allocator, or null.
void* CoreAllocate(size_t size);

// Installs `allocator` (null: std::malloc again) and gives the one it
// replaces. Whatever it returns must be releasable with std::free.
CoreAllocator SetCoreAllocator(CoreAllocator allocator);

#endif  // VAULTKEEP_CORE_CORE_ALLOC_H
