// Random bytes from the operating system's cryptographic source, for
// secrets that must not be guessable (keys), as opposed to the cheap
// generators used for filler and names.
#ifndef PLATFORM_SECURE_RANDOM_H
#define PLATFORM_SECURE_RANDOM_H

#include <cstddef>

namespace platform {

// Fills `size` bytes at `data` from the system's cryptographic random
// source (POSIX: getrandom; Win32: RtlGenRandom). False, with the bytes
// unspecified, only when the source cannot be read.
bool SecureRandomBytes(void* data, size_t size);

}  // namespace platform

#endif  // PLATFORM_SECURE_RANDOM_H
