// Imbrix's classes: the registration class and the scripting class.
#ifndef IMBRIX_CLASSES_H
#define IMBRIX_CLASSES_H

#include "frame/class_table.h"

namespace imbrix {

inline constexpr KemGuid CLSID_ImbrixRegister = {0x5CC25152, 0x3DCB, 0x11D3, {0x84, 0x7B, 0x00, 0x05, 0x02, 0xD9, 0xD8, 0x34}};
inline constexpr KemGuid CLSID_Imbrix = {0xF3C968C0, 0x3DCA, 0x11D3, {0x84, 0x7B, 0x00, 0x05, 0x02, 0xD9, 0xD8, 0x34}};
inline constexpr uint32_t kImbrixVersion = 0x010005C3;

extern const kem::ClassTable kClassTable;

}  // namespace imbrix

#endif  // IMBRIX_CLASSES_H
