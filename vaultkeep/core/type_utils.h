// TTypeUtils: conversions between host values and Vaultkeep's own types,
// over the module's host services. Handlers make one on entry and drop it
// on return. Symbol names always cross in lower case.
//
// The conversions report nothing: a failed host call leaves the result at
// its starting state (empty text, zero number, empty map), and a service
// the host did not give is never called. Values a conversion makes for
// temporary use are released by it; values it hands to its caller in an
// output slot belong to the caller. Values read out of host lists are the
// list's own and are not released.
#ifndef VAULTKEEP_CORE_TYPE_UTILS_H
#define VAULTKEEP_CORE_TYPE_UTILS_H

#include "frame/kem_script.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/kem_interfaces.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/core/tstring.h"

namespace vk {

class TTypeUtils {
 public:
  // `interfaces` is not owned; null behaves as a host that gives nothing.
  explicit TTypeUtils(TKemInterfaces* interfaces) : interfaces_(interfaces) {}
  virtual ~TTypeUtils() = default;
  TTypeUtils(const TTypeUtils&) = delete;
  TTypeUtils& operator=(const TTypeUtils&) = delete;

  // --- reading host values ---
  // The name of a symbol value, lower-cased (through a 256-byte buffer).
  TString SymbolNameOf(const KemValue& value) const;
  // The value's text, through a 2048-byte buffer that starts empty.
  TString TextOf(const KemValue& value) const;
  int32_t IntegerOf(const KemValue& value) const;
  double DoubleOf(const KemValue& value) const;
  // A new map of a property list, owned by the caller: integers become
  // numbers, every other type its text; a later entry with the same key
  // replaces an earlier one.
  TDataValueMap* MapOf(const KemValue& propList) const;
  // A new group of the symbol names of a list, owned by the caller.
  TPtrGroup<TString>* NamesOf(const KemValue& list) const;

  // --- making host values (the output slot belongs to the caller) ---
  // The symbol of the text, lower-cased first; 0 when there is none.
  KemSymbol SymbolOf(const char* text) const;
  void MakeSymbolValue(const char* text, KemValue* out) const;
  void MakeTextValue(const char* text, KemValue* out) const;
  void MakeIntegerValue(int32_t n, KemValue* out) const;
  // A new property list holding one text under `name`.
  void MakePropListWithText(const char* name, const char* text, KemValue* out) const;
  // A new property list of the map's entries, in key order.
  void MakePropList(const TDataValueMap& map, KemValue* out) const;
  // A new list of property lists, one per map held in `maps` (a map whose
  // values are TDataValueMap*, such as query results), in key order.
  void MakeListOfMaps(const TMap& maps, KemValue* out) const;
  // Appends the map's property list to `propList` under the key's symbol.
  void AppendMapAsProp(KemValue* propList, const char* key, const TDataValueMap& map) const;
  // A rect value, made by the player's global handler "rect".
  void MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom, KemValue* out) const;

  // Releases a value this module made.
  void Release(KemValue* value) const;

  // --- arguments of a call record, counted from 1 ---
  // An argument past the count reads as the starting state.
  TString ArgSymbolName(const KemCallRecord& call, int32_t i) const;
  TString ArgText(const KemCallRecord& call, int32_t i) const;
  int32_t ArgInteger(const KemCallRecord& call, int32_t i) const;
  double ArgDouble(const KemCallRecord& call, int32_t i) const;
  TDataValueMap* ArgMap(const KemCallRecord& call, int32_t i) const;
  TPtrGroup<TString>* ArgNames(const KemCallRecord& call, int32_t i) const;

  // The active movie's "pathName" property as text; empty when there is no
  // active movie.
  TString ActiveMoviePath() const;

 private:
  IKemTypeServices* types() const { return interfaces_ ? interfaces_->types : nullptr; }
  IKemListServices* lists() const { return interfaces_ ? interfaces_->lists : nullptr; }
  static const KemValue* Arg(const KemCallRecord& call, int32_t i);

  TKemInterfaces* interfaces_;
};

}  // namespace vk

#endif  // VAULTKEEP_CORE_TYPE_UTILS_H
