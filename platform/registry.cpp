#include "platform/registry.h"

namespace platform {

namespace {

// Names the walk reads: 31 characters and the terminating zero.
constexpr uint32_t kSubkeyNameBuffer = 32;

}  // namespace

SubkeysFromLast::SubkeysFromLast(RegHandle key) : key_(key) {
  if (key_ == 0 || !RegCountSubkeys(key_, &remaining_)) remaining_ = 0;
}

bool SubkeysFromLast::Next(std::string* name) {
  if (remaining_ == 0) return false;
  --remaining_;
  char buffer[kSubkeyNameBuffer];
  if (RegEnumSubkey(key_, remaining_, buffer, sizeof buffer) != RegEnumResult::kOk) {
    remaining_ = 0;
    return false;
  }
  *name = buffer;
  return true;
}

}  // namespace platform
