// Webpane's classes: registration, the browser sprite asset and its actor.
#ifndef WEBPANE_CLASSES_H
#define WEBPANE_CLASSES_H

#include "frame/class_table.h"

namespace webpane {

inline constexpr KemGuid CLSID_WebpaneRegister = {0x7D8E7EC2, 0x2AB0, 0x4CC7, {0xAC, 0x5D, 0xAA, 0xDB, 0x33, 0x21, 0x08, 0x52}};
inline constexpr KemGuid CLSID_WebpaneAsset = {0x68FEF628, 0xFB4B, 0x4BF1, {0x89, 0xB0, 0xB7, 0xB0, 0xC9, 0xD6, 0xFC, 0xD0}};
inline constexpr KemGuid CLSID_WebpaneActor = {0x9150D0E0, 0x7E9E, 0x4955, {0x96, 0xB6, 0xD3, 0x7D, 0x77, 0xB0, 0xE7, 0xCC}};
inline constexpr uint32_t kWebpaneVersion = 1;

extern const kem::ClassTable kClassTable;

}  // namespace webpane

#endif  // WEBPANE_CLASSES_H
