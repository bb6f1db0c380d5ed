// TPtrGroup<T>: an ordered group of pointers to heap objects that the group
// owns. Starts with room for 16 and doubles when full. Deleting the group
// deletes every element.
#ifndef VAULTKEEP_CORE_PTR_GROUP_H
#define VAULTKEEP_CORE_PTR_GROUP_H

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vaultkeep/core/core_alloc.h"

template <typename T>
class TPtrGroup {
 public:
  static constexpr int32_t kInitialCapacity = 16;

  TPtrGroup()
      : items_(static_cast<T**>(CoreAllocate(kInitialCapacity * sizeof(T*)))),
        count_(0),
        capacity_(items_ ? kInitialCapacity : 0) {}
  TPtrGroup(const TPtrGroup&) = delete;
  TPtrGroup& operator=(const TPtrGroup&) = delete;

  virtual ~TPtrGroup() {
    for (int32_t i = 0; i < count_; ++i) delete items_[i];
    std::free(items_);
  }

  // Adds `item` at the end; from here on the group owns it. When the group
  // is full and a block twice the size cannot be had, the item is not
  // added: it is deleted at once (the caller gave it up) and the result is
  // false.
  bool Append(T* item) {
    if (count_ == capacity_ && !Grow()) {
      delete item;
      return false;
    }
    items_[count_++] = item;
    ++changes_;
    return true;
  }

  // Deletes every element; the group keeps its room.
  void Clear() {
    for (int32_t i = 0; i < count_; ++i) delete items_[i];
    count_ = 0;
    ++changes_;
  }

  int32_t Count() const { return count_; }
  // Counts the appends and clears so far: an index over the group is in
  // step with it while this stays the same (elements are not changed in
  // place).
  uint32_t Changes() const { return changes_; }
  int32_t Capacity() const { return capacity_; }

  // The element at `index`, or null outside 0..Count()-1.
  T* At(int32_t index) const { return index >= 0 && index < count_ ? items_[index] : nullptr; }
  T* operator[](int32_t index) const { return At(index); }

 private:
  bool Grow() {
    if (capacity_ > INT32_MAX / 2) return false;
    int32_t bigger = capacity_ == 0 ? kInitialCapacity : capacity_ * 2;
    if (static_cast<size_t>(bigger) > SIZE_MAX / sizeof(T*)) return false;
    auto* block = static_cast<T**>(CoreAllocate(static_cast<size_t>(bigger) * sizeof(T*)));
    if (!block) return false;
    if (count_ > 0) std::memcpy(block, items_, static_cast<size_t>(count_) * sizeof(T*));
    std::free(items_);
    items_ = block;
    capacity_ = bigger;
    return true;
  }

  T** items_;
  int32_t count_;
  int32_t capacity_;
  uint32_t changes_ = 0;
};

#endif  // VAULTKEEP_CORE_PTR_GROUP_H
