/*
 * Fills a buffer with the system's random bytes, at most 0x10000 per call; 0x18000 bytes take two
 * calls, and a failure leaves the buffer partly filled.
 */
#include "platform/secure_random.h"

#include "platform/win32/win32_api.h"
// RtlGenRandom is exported by advapi32 as SystemFunction036.
#include <ntsecapi.h>

namespace platform {

bool SecureRandomBytes(void* data, size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (size > 0) {
    const ULONG chunk = size > 0x10000 ? 0x10000 : static_cast<ULONG>(size);
    if (!RtlGenRandom(bytes, chunk)) return false;
    bytes += chunk;
    size -= chunk;
  }
  return true;
}

}  // namespace platform
