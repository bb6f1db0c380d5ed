// Host interfaces and values held for the length of one method: each
// released when it goes out of scope.
#ifndef IMBRIX_HOST_REFS_H
#define IMBRIX_HOST_REFS_H

#include "frame/kem_unknown.h"
#include "frame/kem_values.h"

namespace imbrix {

// One reference to an interface, released at the end.
template <class T>
class Held {
 public:
  Held() = default;
  explicit Held(T* p) : p_(p) {}
  ~Held() { KemReleaseAndClear(p_); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // The slot for an out-parameter; what it held is released first.
  T** out() {
    KemReleaseAndClear(p_);
    return &p_;
  }

 private:
  T* p_ = nullptr;
};

// A host value made for a call, released with the type services at the end.
class HeldValue {
 public:
  explicit HeldValue(IKemTypeServices* types) : types_(types) {}
  ~HeldValue() {
    if (types_) types_->ValueRelease(&value_);
  }
  HeldValue(const HeldValue&) = delete;
  HeldValue& operator=(const HeldValue&) = delete;

  KemValue* get() { return &value_; }

 private:
  IKemTypeServices* types_;
  KemValue value_{};
};

}  // namespace imbrix

#endif  // IMBRIX_HOST_REFS_H
