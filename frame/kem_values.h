// The host's value services: reading and making host values, lists and
// property lists. Every value a service makes belongs to the caller, who
// hands it back with ValueRelease.
#ifndef FRAME_KEM_VALUES_H
#define FRAME_KEM_VALUES_H

#include "frame/kem_unknown.h"

struct IKemTypeServices : IKemUnknown {
  virtual KemResult KEM_CALL StringToSymbol(const char* text, KemSymbol* out) = 0;
  // The symbol's name, cut to fit and NUL-terminated.
  virtual KemResult KEM_CALL SymbolToString(KemSymbol symbol, char* buffer, uint32_t size) = 0;
  // The value's type code; 1 is an integer.
  virtual KemResult KEM_CALL ValueType(const KemValue* value, int32_t* type) = 0;
  virtual KemResult KEM_CALL ValueToInteger(const KemValue* value, int32_t* out) = 0;
  virtual KemResult KEM_CALL ValueToDouble(const KemValue* value, double* out) = 0;
  virtual KemResult KEM_CALL ValueToSymbol(const KemValue* value, KemSymbol* out) = 0;
  // The value's text form, cut to fit and NUL-terminated.
  virtual KemResult KEM_CALL ValueToString(const KemValue* value, char* buffer, uint32_t size) = 0;
  virtual KemResult KEM_CALL ValueToRect(const KemValue* value, KemRect* out) = 0;
  // The text of a string value in place, valid until ValueUnlockString.
  virtual KemResult KEM_CALL ValueLockString(const KemValue* value, const char** out) = 0;
  virtual KemResult KEM_CALL ValueUnlockString(const KemValue* value) = 0;
  virtual KemResult KEM_CALL IntegerToValue(int32_t n, KemValue* out) = 0;
  virtual KemResult KEM_CALL DoubleToValue(double d, KemValue* out) = 0;
  virtual KemResult KEM_CALL SymbolToValue(KemSymbol symbol, KemValue* out) = 0;
  virtual KemResult KEM_CALL StringToValue(const char* text, KemValue* out) = 0;
  virtual KemResult KEM_CALL ValueRelease(KemValue* value) = 0;
  // A second reference to the same value, for a module that keeps a value
  // beyond the call that handed it over.
  virtual KemResult KEM_CALL ValueCopy(const KemValue* value, KemValue* out) = 0;
};
inline constexpr KemGuid IID_IKemTypeServices = {0x151A5780, 0x32BD, 0x11D0, {0x81, 0x51, 0x00, 0xAA, 0x00, 0x5F, 0x3C, 0x08}};

// Operations 7 to 13 have a default that answers failure, so a host
// written before them still builds.
struct IKemScriptValues : IKemUnknown {
  virtual KemResult KEM_CALL StringToSymbol(const char* text, KemSymbol* out) = 0;
  virtual KemResult KEM_CALL StringToValue(const char* text, KemValue* out) = 0;
  virtual KemResult KEM_CALL ValueToSymbol(const KemValue* value, KemSymbol* out) = 0;
  virtual KemResult KEM_CALL ValueRelease(KemValue* value) = 0;
  // 7: an integer value.
  virtual KemResult KEM_CALL IntegerToValue(int32_t n, KemValue* out) {
    (void)n;
    if (out) *out = KemValue{0, 0, 0};
    return kKemNotImplemented;
  }
  // 8 to 12 are the host's; no module calls them.
  virtual KemResult KEM_CALL Op8(void* a) { (void)a; return kKemNotImplemented; }
  virtual KemResult KEM_CALL Op9(void* a) { (void)a; return kKemNotImplemented; }
  virtual KemResult KEM_CALL Op10(void* a) { (void)a; return kKemNotImplemented; }
  virtual KemResult KEM_CALL Op11(void* a) { (void)a; return kKemNotImplemented; }
  virtual KemResult KEM_CALL Op12(void* a) { (void)a; return kKemNotImplemented; }
  // 13: the integer a script sees for a reply word the host handed out.
  virtual KemResult KEM_CALL ReplyToInteger(int32_t reply, int32_t* out) {
    if (out) *out = reply;
    return kKemNotImplemented;
  }
};
inline constexpr KemGuid IID_IKemScriptValues = {0xAC96CF89, 0x0045, 0x5879, {0x00, 0x00, 0x00, 0x40, 0x10, 0x50, 0x23, 0xFB}};

// Lists count from 1. Appending copies the value: the caller still
// releases its own.
struct IKemListServices : IKemUnknown {
  virtual KemResult KEM_CALL NewList(KemValue* out) = 0;
  virtual KemResult KEM_CALL Append(KemValue* list, const KemValue* item) = 0;
  virtual KemResult KEM_CALL Count(const KemValue* list, int32_t* out) = 0;
  virtual KemResult KEM_CALL GetAt(const KemValue* list, int32_t index, KemValue* out) = 0;
  virtual KemResult KEM_CALL NewPropList(KemValue* out) = 0;
  virtual KemResult KEM_CALL AppendProp(KemValue* propList, const KemValue* name, const KemValue* value) = 0;
  virtual KemResult KEM_CALL GetPropNameAt(const KemValue* propList, int32_t index, KemValue* out) = 0;
  virtual KemResult KEM_CALL GetPropValueAt(const KemValue* propList, int32_t index, KemValue* out) = 0;
};
inline constexpr KemGuid IID_IKemListServices = {0xAC96CF98, 0x0045, 0x5C0B, {0x00, 0x00, 0x00, 0x40, 0x10, 0x50, 0x23, 0xFB}};

#endif  // FRAME_KEM_VALUES_H
