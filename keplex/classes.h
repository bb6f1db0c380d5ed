// Keplex's classes: the registration class and the scripting class.
#ifndef KEPLEX_CLASSES_H
#define KEPLEX_CLASSES_H

#include "frame/class_table.h"

namespace keplex {

inline constexpr KemGuid CLSID_KeplexRegister = {0x54F96FB6, 0x2D61, 0x11D3, {0x92, 0xD9, 0x00, 0x05, 0x02, 0xD9, 0xD8, 0x34}};
inline constexpr KemGuid CLSID_Keplex = {0x08759944, 0x2D61, 0x11D3, {0x92, 0xD9, 0x00, 0x05, 0x02, 0xD9, 0xD8, 0x34}};
inline constexpr uint32_t kKeplexVersion = 0x01000603;

extern const kem::ClassTable kClassTable;

}  // namespace keplex

#endif  // KEPLEX_CLASSES_H
