// Helpers every save source of the machine shares (the table itself is in
// frame/kem_save_source.h).
#ifndef VAULTKEEP_SAVING_SAVE_SOURCE_H
#define VAULTKEEP_SAVING_SAVE_SOURCE_H

#include <cstddef>
#include <cstdint>

#include "frame/kem_save_source.h"

namespace vk {

// Entries 5, 6 and 7 of every save source: no operation, 0.
int32_t KEM_CALL SaveSourceNothing(void* context);
int32_t KEM_CALL SaveSourceNothingOfThree(void* context, int32_t a, int32_t b, int32_t c);

// Copies `text` into a save module's buffer as every text entry does: at
// most size - 2 characters, the text's end and position size - 1 zero.
// Nothing is written into a buffer of fewer than 2 bytes.
void CopySaveText(const char* text, size_t length, char* buffer, uint32_t size);

}  // namespace vk

#endif  // VAULTKEEP_SAVING_SAVE_SOURCE_H
