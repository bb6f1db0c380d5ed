/*
 * Fills a buffer with kernel random bytes, or returns false on error.
 */
#include "platform/secure_random.h"

#include <sys/random.h>

#include <cerrno>

namespace platform {

bool SecureRandomBytes(void* data, size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (size > 0) {
    const ssize_t got = getrandom(bytes, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // getrandom may give fewer bytes than asked; the loop requests the rest.
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace platform
