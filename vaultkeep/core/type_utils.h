// TTypeUtils: conversions between host values and Vaultkeep's own types,
// over the module's host services. Handlers make one on entry and drop it
// on return. The conversions report nothing: a failed host call leaves the
// result at its starting state (empty text, zero number).
#ifndef VAULTKEEP_CORE_TYPE_UTILS_H
#define VAULTKEEP_CORE_TYPE_UTILS_H

#include "vaultkeep/core/kem_interfaces.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

class TTypeUtils {
 public:
  // `interfaces` is not owned; null behaves as a host that gives nothing.
  explicit TTypeUtils(TKemInterfaces* interfaces) : interfaces_(interfaces) {}
  virtual ~TTypeUtils() = default;

  // The value's text, through a 2048-byte buffer that starts empty.
  TString TextOf(const KemValue& value) const;
  // The symbol of the text, lower-cased first; 0 without type services.
  KemSymbol SymbolOf(const char* text) const;
  // Releases a value this module made or was handed.
  void Release(KemValue* value) const;

  // The active movie's "pathName" property as text; empty when there is no
  // active movie.
  TString ActiveMoviePath() const;

 private:
  IKemTypeServices* types() const { return interfaces_ ? interfaces_->types : nullptr; }

  TKemInterfaces* interfaces_;
};

}  // namespace vk

#endif  // VAULTKEEP_CORE_TYPE_UTILS_H
