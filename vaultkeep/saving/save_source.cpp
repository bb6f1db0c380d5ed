/*
 * Gives save sources their shared empty answers and one bounded text copy.
 */
#include "vaultkeep/saving/save_source.h"

#include <cstring>

namespace vk {

int32_t KEM_CALL SaveSourceNothing(void*) { return 0; }

int32_t KEM_CALL SaveSourceNothingOfThree(void*, int32_t, int32_t, int32_t) { return 0; }

void CopySaveText(const char* text, size_t length, char* buffer, uint32_t size) {
  if (!buffer || size < 2) return;
  // For size 8 and length 10, n is 6; bytes 6 and 7 become zero.
  const size_t n = length < size - 2 ? length : size - 2;
  if (n > 0) std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  buffer[size - 1] = '\0';
}

}  // namespace vk
