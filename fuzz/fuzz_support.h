// What the fuzz targets share: a check that stops the run on a broken
// promise, a reader that splits one input into the values a target needs,
// and a fresh platform root for the targets that touch files or the
// registry.
#ifndef FUZZ_FUZZ_SUPPORT_H
#define FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host_support.h"

namespace kemfuzz {

// Stops the process (so the fuzzer keeps the input) when a reader broke
// one of its promises.
inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Takes values off the front of an input; once it runs dry every value
// is 0 and every text empty, so any input is a complete case.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  uint32_t Word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(Byte()) << (8 * i);
    return value;
  }
  // Up to `limit` bytes.
  std::string Bytes(size_t limit) {
    const size_t n = limit < size_ ? limit : size_;
    std::string text(reinterpret_cast<const char*>(data_), n);
    data_ += n;
    size_ -= n;
    return text;
  }
  // Bytes up to the next zero byte (taken, not kept) or the end.
  std::string Text() {
    const void* zero = std::memchr(data_, 0, size_);
    const size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data_) : size_;
    std::string text = Bytes(n);
    if (zero) Byte();
    return text;
  }
  std::string Rest() { return Bytes(size_); }
  // The bytes not taken yet, in place: the fuzzer's own buffer, so a read
  // past its end is caught.
  const char* Here() const { return reinterpret_cast<const char*>(data_); }
  size_t Left() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Makes a fresh platform root the process's root, once, and removes it
// when the process exits normally.
inline void UseFreshRoot() {
  static std::string root;
  if (!root.empty()) return;
  root = platform::MakeFreshRoot();
  Require(!root.empty() && platform::UseRoot(root), "a fresh platform root");
  std::atexit([] { platform::RemoveNativeTree(root); });
}

}  // namespace kemfuzz

#endif  // FUZZ_FUZZ_SUPPORT_H
