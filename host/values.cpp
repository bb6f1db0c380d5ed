/*
 * Builds, shares, compares and prints the tagged values that scripts and modules pass around. A
 * value is a kind and a data word; for a heap kind the word points to a counted object, and
 * copying or destroying a value moves that count. ToKem hands a counted reference out to a module,
 * and Adopt or ReleaseKem takes one back, so each ToKem needs one of them to balance it. Symbols
 * live in one process-wide table that turns names into numbers and back. Printing, comparing and
 * freeing keep explicit stacks in place of recursion, so deep nesting costs heap memory and not
 * call stack.
 */
#include "host/values.h"

#include <cstdio>
#include <unordered_map>

namespace kemhost {
namespace {

struct FloatObject : HeapObject {
  explicit FloatObject(double d) : HeapObject(Kind::kFloat), value(d) {}
  double value;
};

// Strings and modlet references (a module's name).
struct TextObject : HeapObject {
  TextObject(Kind k, std::string t) : HeapObject(k), text(std::move(t)) {}
  std::string text;
};

// Copies of a list value point to this one object, so a change made through one copy shows in all
// of them.
struct ListObject : HeapObject {
  ListObject() : HeapObject(Kind::kList) {}
  std::vector<Value> items;
};

// Entries keep their insertion order, which Equal and Literal both depend on. Nothing in this type
// stops two entries from having the same name.
struct PropListObject : HeapObject {
  PropListObject() : HeapObject(Kind::kPropList) {}
  std::vector<std::pair<Value, Value>> props;
};

struct RectObject : HeapObject {
  explicit RectObject(const KemRect& r) : HeapObject(Kind::kRect), rect(r) {}
  KemRect rect;
};

// Holds the handle and not the instance itself, so the module name and number can still be read
// after the handle's live pointer is cleared.
struct InstanceObject : HeapObject {
  explicit InstanceObject(std::shared_ptr<InstanceHandle> h) : HeapObject(Kind::kInstance), handle(std::move(h)) {}
  std::shared_ptr<InstanceHandle> handle;
};

// The two members must grow together: the number stored for a key is the position of its spelling
// plus one.
struct SymbolTable {
  std::unordered_map<std::string, KemSymbol> byName;  // lower-case name
  std::vector<std::string> spellings;                 // index: number - 1
};

// The table is built on first use, so symbols can be interned even while other static objects are
// being initialised.
SymbolTable& Symbols() {
  static SymbolTable table;
  return table;
}

// Lets text() return a reference even when the value holds no text.
const std::string kEmptyText;

}  // namespace

Value::Value(const Value& other) : kind_(other.kind_), word_(other.word_) { AddRef(); }

// The source becomes VOID, so the reference changes hands without touching the count and the
// source's destructor drops nothing.
Value::Value(Value&& other) noexcept : kind_(other.kind_), word_(other.word_) {
  other.kind_ = Kind::kVoid;
  other.word_ = 0;
}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    other.AddRef();
    Drop();
    kind_ = other.kind_;
    word_ = other.word_;
  }
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  // On self-assignment Drop would void the value before its own words were read.
  if (this != &other) {
    Drop();
    kind_ = other.kind_;
    word_ = other.word_;
    other.kind_ = Kind::kVoid;
    other.word_ = 0;
  }
  return *this;
}

Value::~Value() { Drop(); }

// Const because only the count in the heap object changes, not this value's two words.
void Value::AddRef() const {
  if (IsHeapKind(kind_) && word_) ++heap()->refs;
}

// Leaves VOID behind, so dropping again, as the destructor does, has no effect on the count.
void Value::Drop() {
  if (IsHeapKind(kind_) && word_) {
    HeapObject* object = heap();
    if (--object->refs == 0) Free(object);
  }
  kind_ = Kind::kVoid;
  word_ = 0;
}

void Value::Free(HeapObject* object) {
  // Freeing a list drops its items, which may free lists in turn: those
  // wait in a queue that the outermost Free works through, so freeing a
  // value nested however deep takes no more of the machine's stack than
  // freeing a flat one.
  thread_local std::vector<HeapObject*> queue;
  thread_local bool freeing = false;
  queue.push_back(object);
  // A nested call comes from the delete below, through a list's items. It only queues its object
  // and leaves the work to the outer loop. For a list holding a list, the inner one is queued
  // while the outer is being deleted and goes in the next round.
  if (freeing) return;
  freeing = true;
  while (!queue.empty()) {
    // The entry is popped before the delete, because the delete can push more objects and
    // reallocate the queue.
    HeapObject* next = queue.back();
    queue.pop_back();
    delete next;
  }
  freeing = false;
}

// The number is sign-extended to the width of the word, and integer() reads back the low 32 bits,
// so -1 survives the round trip.
Value Value::Integer(int32_t n) { return Value(Kind::kInteger, static_cast<uintptr_t>(static_cast<intptr_t>(n))); }
Value Value::Symbol(KemSymbol symbol) { return Value(Kind::kSymbol, symbol); }
Value Value::SymbolNamed(const std::string& name) { return Symbol(InternSymbol(name)); }
// A new heap object starts with a count of one, which the returned value takes over. The factories
// therefore call no AddRef; adding one would leak the object.
Value Value::String(std::string text) {
  return Value(Kind::kString, reinterpret_cast<uintptr_t>(new TextObject(Kind::kString, std::move(text))));
}
Value Value::Float(double d) { return Value(Kind::kFloat, reinterpret_cast<uintptr_t>(new FloatObject(d))); }
Value Value::NewList() { return Value(Kind::kList, reinterpret_cast<uintptr_t>(new ListObject())); }
Value Value::NewPropList() { return Value(Kind::kPropList, reinterpret_cast<uintptr_t>(new PropListObject())); }
Value Value::Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Value(Kind::kRect, reinterpret_cast<uintptr_t>(new RectObject(KemRect{left, top, right, bottom})));
}
Value Value::Instance(std::shared_ptr<InstanceHandle> handle) {
  return Value(Kind::kInstance, reinterpret_cast<uintptr_t>(new InstanceObject(std::move(handle))));
}
Value Value::Modlet(std::string moduleName) {
  return Value(Kind::kModlet, reinterpret_cast<uintptr_t>(new TextObject(Kind::kModlet, std::move(moduleName))));
}

// The cast library goes in the high 16 bits and the member in the low 16: castLib 2, member 5
// gives 2 * 65536 + 5 = 131077. Larger numbers lose their upper bits, so 65537 would be stored as
// 1.
Value Value::Member(int32_t castLib, int32_t member) {
  return Value(Kind::kMember, static_cast<uintptr_t>((static_cast<uint32_t>(castLib) & 0xFFFF) << 16 |
                                                     (static_cast<uint32_t>(member) & 0xFFFF)));
}
// The low half stays 0, so memberNumber() reads 0 and Equal can compare this kind and members with
// the same test.
Value Value::CastLib(int32_t castLib) {
  return Value(Kind::kCastLib, static_cast<uintptr_t>((static_cast<uint32_t>(castLib) & 0xFFFF) << 16));
}

// Unlike text(), this and the accessors below do not check the kind: the caller must have done so,
// since the cast trusts it. The references they return last only as long as the heap object.
double Value::number() const { return static_cast<FloatObject*>(heap())->value; }
const std::string& Value::text() const {
  if (kind_ != Kind::kString && kind_ != Kind::kModlet) return kEmptyText;
  return static_cast<TextObject*>(heap())->text;
}
std::vector<Value>& Value::items() const { return static_cast<ListObject*>(heap())->items; }
std::vector<std::pair<Value, Value>>& Value::props() const { return static_cast<PropListObject*>(heap())->props; }
const KemRect& Value::rect() const { return static_cast<RectObject*>(heap())->rect; }
const std::shared_ptr<InstanceHandle>& Value::instance() const { return static_cast<InstanceObject*>(heap())->handle; }

// The added reference belongs to the receiver and outlives this value. Lend is the form that adds
// none.
KemValue Value::ToKem() const {
  AddRef();
  return KemValue{static_cast<uint32_t>(kind_), 0, word_};
}

// Adopt alone would take over the reference that v still holds, and the returned value's
// destructor would then drop it. The extra reference keeps both holders valid. If Adopt gave VOID,
// AddRef does nothing.
Value Value::FromKem(const KemValue& v) {
  Value value = Adopt(v);
  value.AddRef();
  return value;
}

Value Value::Adopt(const KemValue& v) {
  // The range is checked before the cast, so the code below only meets kinds that the enum names.
  if (v.type > static_cast<uint32_t>(Kind::kCastLib)) return Value();
  const Kind kind = static_cast<Kind>(v.type);
  if (IsHeapKind(kind)) {
    // A data word that does not point to an object of the kind its type
    // code names is no value of ours.
    if (!v.data || reinterpret_cast<HeapObject*>(v.data)->kind != kind) return Value();
  }
  // A VOID with a stray data word is normalised to a zero word.
  if (kind == Kind::kVoid) return Value();
  return Value(kind, v.data);
}

void Value::ReleaseKem(KemValue* v) {
  if (!v) return;
  // The adopted reference is dropped when this local goes out of scope, after the slot has been
  // set to VOID. Releasing the same slot twice is therefore harmless.
  Value dropped = Adopt(*v);
  *v = KemValue{0, 0, 0};
}

// The key is lower-cased but the spelling is stored as given. If "Foo" comes first it gets number
// 1; a later "FOO" finds the key "foo", gets 1 as well, and prints as "Foo".
KemSymbol InternSymbol(const std::string& name) {
  SymbolTable& table = Symbols();
  const std::string key = Lower(name);
  auto found = table.byName.find(key);
  if (found != table.byName.end()) return found->second;
  table.spellings.push_back(name);
  // Taken after the push, so the first symbol is 1 and 0 is left to mean no symbol.
  const KemSymbol symbol = static_cast<KemSymbol>(table.spellings.size());
  table.byName.emplace(key, symbol);
  return symbol;
}

// On failure the name is left untouched, which is why SymbolNameOf gives an empty string for an
// unknown number.
bool SymbolName(KemSymbol symbol, std::string* name) {
  const SymbolTable& table = Symbols();
  if (symbol == 0 || symbol > table.spellings.size()) return false;
  *name = table.spellings[symbol - 1];
  return true;
}

std::string SymbolNameOf(KemSymbol symbol) {
  std::string name;
  SymbolName(symbol, &name);
  return name;
}

std::string Lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // Compares against the ASCII range directly, so the result does not depend on the locale and
    // bytes of multi-byte characters pass through unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Lower never changes the length, so differing sizes settle the answer without making two copies.
bool EqualNoCase(const std::string& a, const std::string& b) { return a.size() == b.size() && Lower(a) == Lower(b); }

std::string FormatFloat(double d) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4f", d);
  return buffer;
}

namespace {

// Splits the text into quoted runs and named characters joined by " & ". For the three characters
// a, quote, b it writes "a" & QUOTE & "b".
void AppendStringLiteral(const std::string& text, std::string* out) {
  // The loop below would write nothing at all for an empty text.
  if (text.empty()) {
    *out += "\"\"";
    return;
  }
  bool first = true;
  bool inQuotes = false;
  auto separate = [&] {
    if (!first) *out += " & ";
    first = false;
  };
  // Read as unsigned, since a signed char of 0x80 or above would be negative, fall under the 0x20
  // test and be printed as a control character.
  for (unsigned char c : text) {
    const char* name = nullptr;
    if (c == '"') name = "QUOTE";
    else if (c == '\r') name = "RETURN";
    else if (c == '\n') name = "LF";
    else if (c == '\t') name = "TAB";
    if (name || c < 0x20 || c == 0x7F) {
      // An open run must be closed before the joining " & ", or the separator would end up inside
      // the quotes.
      if (inQuotes) {
        *out += '"';
        inQuotes = false;
      }
      separate();
      if (name) {
        *out += name;
      } else {
        *out += "numToChar(" + std::to_string(c) + ")";
      }
      continue;
    }
    if (!inQuotes) {
      separate();
      *out += '"';
      inQuotes = true;
    }
    *out += static_cast<char>(c);
  }
  if (inQuotes) *out += '"';
}

// A value that holds no other values, or the opening of one that does:
// lists and property lists are walked by AppendLiteral.
void AppendScalarLiteral(const Value& value, std::string* out) {
  switch (value.kind()) {
    case Kind::kVoid:
      *out += "VOID";
      break;
    case Kind::kInteger:
      *out += std::to_string(value.integer());
      break;
    case Kind::kSymbol:
      *out += "#" + SymbolNameOf(value.symbol());
      break;
    case Kind::kString:
      AppendStringLiteral(value.text(), out);
      break;
    case Kind::kFloat:
      *out += FormatFloat(value.number());
      break;
    case Kind::kRect: {
      const KemRect& r = value.rect();
      *out += "rect(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
              std::to_string(r.bottom) + ")";
      break;
    }
    case Kind::kInstance: {
      const InstanceHandle& h = *value.instance();
      *out += "<" + h.moduleName + " instance " + std::to_string(h.number) + ">";
      break;
    }
    case Kind::kModlet:
      *out += "modlet ";
      AppendStringLiteral(value.text(), out);
      break;
    case Kind::kMember:
      *out += "member(" + std::to_string(value.memberNumber()) + ", " + std::to_string(value.castLibNumber()) + ")";
      break;
    case Kind::kCastLib:
      *out += "castLib(" + std::to_string(value.castLibNumber()) + ")";
      break;
    // Nothing is written for these; AppendLiteral's begin handles them before it gets here.
    case Kind::kList:
    case Kind::kPropList:
      break;
  }
}

// Walks nested lists with a stack of its own rather than the machine's, so
// a value nested however deep prints. A property list's entries are slots
// in turn: name, ": ", value, ", ", name...
void AppendLiteral(const Value& root, std::string* out) {
  struct Open {
    const Value* list;
    size_t slots;  // items, or twice the entries
    size_t next;
  };
  std::vector<Open> open;
  // Writes a scalar or an empty list completely, but only the opening bracket of a filled one,
  // whose contents the loop below then prints.
  auto begin = [&](const Value& value) {
    if (value.kind() == Kind::kList) {
      if (value.items().empty()) {
        *out += "[]";
        return;
      }
      *out += "[";
      open.push_back(Open{&value, value.items().size(), 0});
    } else if (value.kind() == Kind::kPropList) {
      if (value.props().empty()) {
        *out += "[:]";
        return;
      }
      *out += "[";
      open.push_back(Open{&value, value.props().size() * 2, 0});
    } else {
      AppendScalarLiteral(value, out);
    }
  };
  begin(root);
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next == top.slots) {
      *out += "]";
      open.pop_back();
      continue;
    }
    // The slot is advanced before begin runs, because begin may reallocate the stack. For [#a: 1,
    // #b: 2] there are four slots: 0 writes #a, 1 writes ": 1", 2 writes ", #b" and 3 writes ":
    // 2".
    const size_t slot = top.next++;
    // Refers to the value itself and not to the stack entry, so it stays valid when the stack
    // grows.
    const Value& list = *top.list;
    if (list.kind() == Kind::kList) {
      if (slot > 0) *out += ", ";
      begin(list.items()[slot]);  // may grow `open`: `top` is not used after it
    } else {
      const auto& entry = list.props()[slot / 2];
      if (slot % 2 == 0) {
        if (slot > 0) *out += ", ";
        begin(entry.first);
      } else {
        *out += ": ";
        begin(entry.second);
      }
    }
  }
}

}  // namespace

std::string Literal(const Value& value) {
  std::string out;
  AppendLiteral(value, &out);
  return out;
}

// Only the outermost value loses its quotes or "#". Inside a list the literal form stays, so a
// list holding the string a gives ["a"].
std::string TextOf(const Value& value) {
  switch (value.kind()) {
    case Kind::kVoid:
      return std::string();
    case Kind::kString:
      return value.text();
    case Kind::kSymbol:
      return SymbolNameOf(value.symbol());
    default:
      return Literal(value);
  }
}

// A string and a symbol never match, even with the same letters, because Equal requires the same
// kind.
bool PropNamesEqual(const Value& a, const Value& b) {
  if (a.kind() == Kind::kString && b.kind() == Kind::kString) return EqualNoCase(a.text(), b.text());
  return Equal(a, b);
}

bool Equal(const Value& a, const Value& b) {
  // The pairs still to compare, with a stack of its own rather than the
  // machine's, so values nested however deep compare.
  struct Pair {
    const Value* x;
    const Value* y;
    bool propNames;  // two string names compare without regard to case
  };
  std::vector<Pair> pending{Pair{&a, &b, false}};
  while (!pending.empty()) {
    const Pair pair = pending.back();
    pending.pop_back();
    const Value& x = *pair.x;
    const Value& y = *pair.y;
    // The flag covers only the name itself: strings inside a list used as a name are pushed
    // without it and compare by case.
    if (pair.propNames && x.kind() == Kind::kString && y.kind() == Kind::kString) {
      if (!EqualNoCase(x.text(), y.text())) return false;
      continue;
    }
    // There is no numeric conversion, so integer 1 and float 1.0 are unequal.
    if (x.kind() != y.kind()) return false;
    switch (x.kind()) {
      case Kind::kVoid:
        break;
      case Kind::kInteger:
        if (x.integer() != y.integer()) return false;
        break;
      case Kind::kSymbol:
        if (x.symbol() != y.symbol()) return false;  // interned without regard to case
        break;
      case Kind::kString:
        if (x.text() != y.text()) return false;
        break;
      case Kind::kFloat:
        // Plain floating-point comparison: a NaN is unequal even to itself, and 0.0 equals -0.0.
        if (x.number() != y.number()) return false;
        break;
      case Kind::kList: {
        const auto& xs = x.items();
        const auto& ys = y.items();
        if (xs.size() != ys.size()) return false;
        // Pushed last to first, so the pairs come off the stack in list order and a difference
        // near the front ends the comparison early.
        for (size_t i = xs.size(); i-- > 0;) pending.push_back(Pair{&xs[i], &ys[i], false});
        break;
      }
      case Kind::kPropList: {
        const auto& xs = x.props();
        const auto& ys = y.props();
        if (xs.size() != ys.size()) return false;
        for (size_t i = xs.size(); i-- > 0;) {
          // The value goes under its name, so each name is compared before the value that belongs
          // to it.
          pending.push_back(Pair{&xs[i].second, &ys[i].second, false});
          pending.push_back(Pair{&xs[i].first, &ys[i].first, true});
        }
        break;
      }
      case Kind::kRect: {
        const KemRect& r = x.rect();
        const KemRect& q = y.rect();
        if (r.left != q.left || r.top != q.top || r.right != q.right || r.bottom != q.bottom) return false;
        break;
      }
      case Kind::kInstance:
        // Compares handle pointers: two separate handles with the same module name and number are
        // different instances.
        if (x.instance() != y.instance()) return false;
        break;
      case Kind::kModlet:
        if (!EqualNoCase(x.text(), y.text())) return false;
        break;
      case Kind::kMember:
      case Kind::kCastLib:
        if (x.castLibNumber() != y.castLibNumber() || x.memberNumber() != y.memberNumber()) return false;
        break;
    }
  }
  return true;
}

std::string FormatGuid(const KemGuid& id) {
  char buffer[48];
  // The text takes 38 characters and a terminator, which fits the buffer. The fourth group is the
  // first two bytes of d4, and the last group the other six.
  std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(id.d1),
                static_cast<unsigned>(id.d2), static_cast<unsigned>(id.d3), id.d4[0], id.d4[1], id.d4[2], id.d4[3],
                id.d4[4], id.d4[5], id.d4[6], id.d4[7]);
  return buffer;
}

bool ParseGuid(const std::string& text, KemGuid* out) {
  std::string s = text;
  // Braces are removed only as a pair; with just one of them the length test below fails.
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
  std::string hex;
  for (size_t i = 0; i < s.size(); ++i) {
    // Hyphens are allowed only at these four positions, so exactly 32 hex digits are left in hex.
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    const char c = s[i];
    const bool isHex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!isHex) return false;
    hex += c;
  }
  // Reads big-endian, with offset and count in bytes, two digits each. bytes(4, 2) takes digits 8
  // to 11, so "00C1" gives 193.
  auto bytes = [&](size_t from, size_t count) {
    uint32_t v = 0;
    for (size_t i = 0; i < count * 2; ++i) {
      const char c = hex[from * 2 + i];
      const uint32_t digit = (c >= '0' && c <= '9') ? static_cast<uint32_t>(c - '0')
                             : (c >= 'a' && c <= 'f') ? static_cast<uint32_t>(c - 'a' + 10)
                                                      : static_cast<uint32_t>(c - 'A' + 10);
      v = (v << 4) | digit;
    }
    return v;
  };
  // The output is first written here, after all checks have passed, so a failed parse leaves it as
  // it was.
  out->d1 = bytes(0, 4);
  out->d2 = static_cast<uint16_t>(bytes(4, 2));
  out->d3 = static_cast<uint16_t>(bytes(6, 2));
  for (size_t i = 0; i < 8; ++i) out->d4[i] = static_cast<uint8_t>(bytes(8 + i, 1));
  return true;
}

}  // namespace kemhost
