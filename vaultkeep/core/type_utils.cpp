/*
 * Converts between the host's KemValue and this module's own types, in both directions. Reading
 * goes through the type and list services into TString, numbers, TDataValueMap and name groups;
 * the Make functions build KemValues from those types. The Arg functions pick one argument from a
 * call record and hand it to the matching reader. When a service is missing or a conversion fails,
 * readers fall back to an empty text, 0 or an empty container. Values that the Make functions
 * build as parts of a larger one are released here once they have been passed on; the finished
 * `out` is left to the caller.
 */
#include "vaultkeep/core/type_utils.h"

namespace vk {
namespace {

constexpr uint32_t kSymbolBuffer = 256;
constexpr uint32_t kTextBuffer = 2048;

}  // namespace

// Goes from value to symbol to text, then lower-cases the result. TMap finds keys by exact case
// only, so this folding makes #Foo and #foo arrive as the same key "foo". A value that is no
// symbol gives the empty text.
TString TTypeUtils::SymbolNameOf(const KemValue& value) const {
  IKemTypeServices* t = types();
  KemSymbol symbol = 0;
  if (!t || t->ValueToSymbol(&value, &symbol) != kKemOk) return TString();
  char name[kSymbolBuffer] = "";
  if (t->SymbolToString(symbol, name, sizeof name) != kKemOk) return TString();
  name[sizeof name - 1] = '\0';
  return LowerCase(name);
}

TString TTypeUtils::TextOf(const KemValue& value) const {
  char buffer[kTextBuffer];
  buffer[0] = '\0';
  if (IKemTypeServices* t = types()) {
    // A failed conversion may already have written some bytes, so the buffer is emptied again.
    if (t->ValueToString(&value, buffer, sizeof buffer) != kKemOk) buffer[0] = '\0';
  }
  // The TString constructor runs strlen on the buffer, so the last byte must be NUL; a text
  // therefore holds at most 2047 bytes.
  buffer[sizeof buffer - 1] = '\0';
  return TString(buffer);
}

int32_t TTypeUtils::IntegerOf(const KemValue& value) const {
  int32_t n = 0;
  if (IKemTypeServices* t = types()) {
    if (t->ValueToInteger(&value, &n) != kKemOk) n = 0;
  }
  return n;
}

double TTypeUtils::DoubleOf(const KemValue& value) const {
  double d = 0;
  if (IKemTypeServices* t = types()) {
    if (t->ValueToDouble(&value, &d) != kKemOk) d = 0;
  }
  return d;
}

// The result is a new map that the caller owns, never null. List positions run from 1 to count,
// and a pair whose name or value cannot be read is skipped.
TDataValueMap* TTypeUtils::MapOf(const KemValue& propList) const {
  auto* map = new TDataValueMap;
  IKemListServices* l = lists();
  IKemTypeServices* t = types();
  int32_t count = 0;
  if (!l || !t || l->Count(&propList, &count) != kKemOk) return map;
  for (int32_t i = 1; i <= count; ++i) {
    KemValue name{};
    KemValue value{};
    if (l->GetPropNameAt(&propList, i, &name) != kKemOk || l->GetPropValueAt(&propList, i, &value) != kKemOk) {
      continue;
    }
    int32_t type = 0;
    t->ValueType(&value, &type);
    // Only integers stay numbers; every other type is stored as its text.
    map->SetValue(SymbolNameOf(name),
                  type == kKemTypeInteger ? TDataValue::Number(IntegerOf(value)) : TDataValue::Text(TextOf(value)));
  }
  return map;
}

// Unreadable items are skipped, but a readable item that is not a symbol still adds an empty name.
TPtrGroup<TString>* TTypeUtils::NamesOf(const KemValue& list) const {
  auto* names = new TPtrGroup<TString>;
  IKemListServices* l = lists();
  int32_t count = 0;
  if (!l || l->Count(&list, &count) != kKemOk) return names;
  for (int32_t i = 1; i <= count; ++i) {
    KemValue item{};
    if (l->GetAt(&list, i, &item) != kKemOk) continue;
    names->Append(new TString(SymbolNameOf(item)));
  }
  return names;
}

// Lower-cases before the lookup, matching SymbolNameOf, so "PathName" and "pathname" give the same
// symbol. 0 means failure.
KemSymbol TTypeUtils::SymbolOf(const char* text) const {
  KemSymbol symbol = 0;
  if (IKemTypeServices* t = types()) {
    if (t->StringToSymbol(LowerCase(text).Text(), &symbol) != kKemOk) symbol = 0;
  }
  return symbol;
}

void TTypeUtils::MakeSymbolValue(const char* text, KemValue* out) const {
  if (IKemTypeServices* t = types()) t->SymbolToValue(SymbolOf(text), out);
}

void TTypeUtils::MakeTextValue(const char* text, KemValue* out) const {
  if (IKemTypeServices* t = types()) t->StringToValue(text, out);
}

void TTypeUtils::MakeIntegerValue(int32_t n, KemValue* out) const {
  if (IKemTypeServices* t = types()) t->IntegerToValue(n, out);
}

void TTypeUtils::MakePropListWithText(const char* name, const char* text, KemValue* out) const {
  IKemListServices* l = lists();
  if (!l || !types() || l->NewPropList(out) != kKemOk) return;
  KemValue key{};
  KemValue value{};
  MakeSymbolValue(name, &key);
  MakeTextValue(text, &value);
  l->AppendProp(out, &key, &value);
  Release(&key);
  Release(&value);
}

void TTypeUtils::MakePropList(const TDataValueMap& map, KemValue* out) const {
  IKemListServices* l = lists();
  if (!l || !types() || l->NewPropList(out) != kKemOk) return;
  map.ForEachEntry([&](const TString& name, uintptr_t word) {
    const auto* stored = reinterpret_cast<const TDataValue*>(word);
    // A zero word stands for a default TDataValue, so its name still appears in the list.
    const TDataValue value = stored ? *stored : TDataValue();
    KemValue key{};
    KemValue item{};
    MakeSymbolValue(name.Text(), &key);
    if (value.IsNumber()) {
      MakeIntegerValue(value.NumberValue(), &item);
    } else {
      MakeTextValue(value.TextValue().Text(), &item);
    }
    l->AppendProp(out, &key, &item);
    Release(&key);
    Release(&item);
  });
}

// Every non-zero word in `maps` must point to a TDataValueMap, since the cast is unchecked. The
// maps are appended in key order without their keys; zero words are skipped, so the list can be
// shorter than Count().
void TTypeUtils::MakeListOfMaps(const TMap& maps, KemValue* out) const {
  IKemListServices* l = lists();
  if (!l || l->NewList(out) != kKemOk) return;
  maps.ForEachEntry([&](const TString&, uintptr_t word) {
    const auto* map = reinterpret_cast<const TDataValueMap*>(word);
    if (!map) return;
    KemValue propList{};
    MakePropList(*map, &propList);
    l->Append(out, &propList);
    Release(&propList);
  });
}

void TTypeUtils::AppendMapAsProp(KemValue* propList, const char* key, const TDataValueMap& map) const {
  IKemListServices* l = lists();
  if (!l) return;
  KemValue mapList{};
  KemValue keyValue{};
  MakePropList(map, &mapList);
  MakeSymbolValue(key, &keyValue);
  l->AppendProp(propList, &keyValue, &mapList);
  Release(&keyValue);
  Release(&mapList);
}

// Builds the rect by calling the player's global "rect" handler with the four corners as integers;
// `out` stays untouched without player or type services.
void TTypeUtils::MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom, KemValue* out) const {
  IKemPlayerServices* player = interfaces_ ? interfaces_->player : nullptr;
  if (!player || !types()) return;
  KemValue corners[4] = {};
  const int32_t values[4] = {left, top, right, bottom};
  for (int i = 0; i < 4; ++i) MakeIntegerValue(values[i], &corners[i]);
  player->CallGlobalHandler(SymbolOf("rect"), 4, corners, out);
  for (KemValue& corner : corners) Release(&corner);
}

void TTypeUtils::Release(KemValue* value) const {
  if (IKemTypeServices* t = types()) t->ValueRelease(value);
}

// `i` counts from 1: with two arguments, 1 gives args[0], 2 gives args[1], and 0 or 3 gives null.
// The pointer refers into the call record itself.
const KemValue* TTypeUtils::Arg(const KemCallRecord& call, int32_t i) {
  if (i < 1 || i > call.argCount || !call.args) return nullptr;
  return &call.args[i - 1];
}

TString TTypeUtils::ArgSymbolName(const KemCallRecord& call, int32_t i) const {
  const KemValue* v = Arg(call, i);
  return v ? SymbolNameOf(*v) : TString();
}

TString TTypeUtils::ArgText(const KemCallRecord& call, int32_t i) const {
  const KemValue* v = Arg(call, i);
  return v ? TextOf(*v) : TString();
}

// An absent argument and a real 0 look the same to the caller.
int32_t TTypeUtils::ArgInteger(const KemCallRecord& call, int32_t i) const {
  const KemValue* v = Arg(call, i);
  return v ? IntegerOf(*v) : 0;
}

double TTypeUtils::ArgDouble(const KemCallRecord& call, int32_t i) const {
  const KemValue* v = Arg(call, i);
  return v ? DoubleOf(*v) : 0;
}

// An absent argument gives a new empty map, so the caller owns a map either way.
TDataValueMap* TTypeUtils::ArgMap(const KemCallRecord& call, int32_t i) const {
  const KemValue* v = Arg(call, i);
  return v ? MapOf(*v) : new TDataValueMap;
}

TPtrGroup<TString>* TTypeUtils::ArgNames(const KemCallRecord& call, int32_t i) const {
  const KemValue* v = Arg(call, i);
  return v ? NamesOf(*v) : new TPtrGroup<TString>;
}

TString TTypeUtils::ActiveMoviePath() const {
  IKemPlayerServices* player = interfaces_ ? interfaces_->player : nullptr;
  IKemMovie* movie = nullptr;
  if (!player || player->GetActiveMovie(&movie) != kKemOk || !movie) return TString();
  KemValue path{};
  TString text;
  if (movie->GetProperty(SymbolOf("pathName"), &path) == kKemOk) {
    // TextOf copies the text out, so the path value can be released before returning.
    text = TextOf(path);
    Release(&path);
  }
  movie->Release();
  return text;
}

}  // namespace vk
