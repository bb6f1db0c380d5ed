// Makes every file replacement fail at one step while it lives, as a disk
// that is full or refuses would (platform::SetReplacementFault).
#ifndef TESTS_SUPPORT_REPLACEMENT_FAULT_H
#define TESTS_SUPPORT_REPLACEMENT_FAULT_H

#include "platform/durable_file.h"

namespace kemtest {

class ScopedReplacementFault {
 public:
  explicit ScopedReplacementFault(platform::ReplacementFault fault) { platform::SetReplacementFault(fault); }
  ~ScopedReplacementFault() { platform::SetReplacementFault(platform::ReplacementFault::kNone); }
  ScopedReplacementFault(const ScopedReplacementFault&) = delete;
  ScopedReplacementFault& operator=(const ScopedReplacementFault&) = delete;
};

}  // namespace kemtest

#endif  // TESTS_SUPPORT_REPLACEMENT_FAULT_H
