// Vaultkeep's classes: the registration class and the scripting class.
#ifndef VAULTKEEP_SCRIPT_CLASSES_H
#define VAULTKEEP_SCRIPT_CLASSES_H

#include "frame/class_table.h"

namespace vk {

inline constexpr KemGuid CLSID_VaultkeepRegister = {0xBFDF1ED1, 0xB369, 0x11D3, {0x92, 0xB3, 0x00, 0xA0, 0xC9, 0xDB, 0x3B, 0x39}};
inline constexpr KemGuid CLSID_Vaultkeep = {0x633AA2A3, 0xB36F, 0x11D3, {0x92, 0xB3, 0x00, 0xA0, 0xC9, 0xDB, 0x3B, 0x39}};
inline constexpr uint32_t kVaultkeepClassVersion = 0x080000C0;
inline constexpr uint32_t kVaultkeepInterfaceVersion = 0x01000001;

extern const kem::ClassTable kClassTable;

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_CLASSES_H
