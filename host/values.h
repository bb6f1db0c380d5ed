// kemhost's values: the one representation shared by scripts and the
// modules. A Value is laid out like a KemValue (type code and data word):
// the data word holds an integer or a symbol number itself, and a pointer
// to a reference-counted heap object for every other kind, so handing a
// value to a module is copying two words and adding a reference.
#ifndef HOST_VALUES_H
#define HOST_VALUES_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/kem_abi.h"

namespace kemhost {

// Type codes as the modules see them (ValueType). 1 is fixed by the frame.
enum class Kind : uint32_t {
  kVoid = 0,
  kInteger = 1,
  kSymbol = 2,
  kString = 3,
  kFloat = 4,
  kList = 5,
  kPropList = 6,
  kRect = 7,
  kInstance = 8,
  kModlet = 9,
  kMember = 10,   // member(n, castLib): both numbers in the data word
  kCastLib = 11,  // castLib(n)
};

// True for the kinds whose data word points to a heap object.
inline bool IsHeapKind(Kind kind) { return kind >= Kind::kString && kind <= Kind::kModlet; }

// What an instance value refers to. The module loader clears `live` when
// the instance is destroyed, so a value kept by a script outlives it safely.
struct InstanceHandle {
  std::string moduleName;
  int32_t number = 0;
  void* live = nullptr;  // the loader's instance while it exists
};

class Value;

struct HeapObject {
  explicit HeapObject(Kind k) : kind(k) {}
  virtual ~HeapObject() = default;
  uint32_t refs = 1;
  Kind kind;
};

class Value {
 public:
  Value() = default;
  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  static Value Integer(int32_t n);
  static Value Symbol(KemSymbol symbol);
  static Value SymbolNamed(const std::string& name);
  static Value String(std::string text);
  static Value Float(double d);
  static Value NewList();
  static Value NewPropList();
  static Value Rect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  static Value Instance(std::shared_ptr<InstanceHandle> handle);
  static Value Modlet(std::string moduleName);
  // Numbers from 1 to 65535.
  static Value Member(int32_t castLib, int32_t member);
  static Value CastLib(int32_t castLib);

  Kind kind() const { return kind_; }
  bool IsVoid() const { return kind_ == Kind::kVoid; }

  int32_t integer() const { return static_cast<int32_t>(static_cast<uint32_t>(word_)); }
  KemSymbol symbol() const { return static_cast<KemSymbol>(word_); }
  double number() const;                // a float's value
  const std::string& text() const;      // a string's text, a modlet's module name
  std::vector<Value>& items() const;    // a list's items
  std::vector<std::pair<Value, Value>>& props() const;  // a property list's entries
  const KemRect& rect() const;
  const std::shared_ptr<InstanceHandle>& instance() const;
  int32_t castLibNumber() const { return static_cast<int32_t>(word_ >> 16 & 0xFFFF); }  // members, cast libraries
  int32_t memberNumber() const { return static_cast<int32_t>(word_ & 0xFFFF); }

  // A KemValue holding a new reference to this value.
  KemValue ToKem() const;
  // A KemValue that borrows this value: no reference of its own, valid as
  // long as the holder of this value keeps it (items read out of a list).
  KemValue Lend() const { return KemValue{static_cast<uint32_t>(kind_), 0, word_}; }
  // A value holding a new reference to what `v` holds. A type code kemhost
  // does not know, or a heap kind with a null data word, gives VOID.
  static Value FromKem(const KemValue& v);
  // Takes over the reference `v` holds (the module's result slot).
  static Value Adopt(const KemValue& v);
  // Drops the reference a KemValue holds and leaves VOID in it.
  static void ReleaseKem(KemValue* v);

 private:
  Value(Kind kind, uintptr_t word) : kind_(kind), word_(word) {}
  HeapObject* heap() const { return reinterpret_cast<HeapObject*>(word_); }
  void AddRef() const;
  void Drop();
  static void Free(HeapObject* object);

  Kind kind_ = Kind::kVoid;
  uintptr_t word_ = 0;
};

// Symbols: interned without regard to case (ASCII letters); the first
// spelling seen is the one printed. Numbers start at 1.
KemSymbol InternSymbol(const std::string& name);
// False for a number that is no symbol.
bool SymbolName(KemSymbol symbol, std::string* name);
std::string SymbolNameOf(KemSymbol symbol);

// Lower-cases ASCII letters.
std::string Lower(const std::string& text);
bool EqualNoCase(const std::string& a, const std::string& b);

// The value written as a Verbol expression that makes it again: strings in
// quotes (characters that cannot stand in a literal joined with & and the
// constants QUOTE, RETURN, LF, TAB or numToChar(n)), floats with four
// decimals, symbols with "#", lists and property lists in brackets.
std::string Literal(const Value& value);

// The value's text: a string itself, an integer in decimal, a float with
// four decimals, a symbol's name without "#", VOID the empty text, any other
// value its literal form.
std::string TextOf(const Value& value);

// Equality as `check` sees it: same kind and same value; strings by case,
// symbols and property names without regard to case; lists and property
// lists element by element in order.
bool Equal(const Value& a, const Value& b);

// Property names match as symbols do; string names without regard to case.
bool PropNamesEqual(const Value& a, const Value& b);

// "1.5000": four decimals.
std::string FormatFloat(double d);

// Upper-case "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string FormatGuid(const KemGuid& id);
// Reads that form (braces optional, either case).
bool ParseGuid(const std::string& text, KemGuid* out);

}  // namespace kemhost

#endif  // HOST_VALUES_H
