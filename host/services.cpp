#include "host/services.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "host/media.h"
#include "host/network.h"
#include "host/palettes.h"
#include "host/script_error.h"
#include "platform/files.h"

namespace kemhost {
namespace {

// A null pointer becomes a default Value, so callers can go straight on to their test of the kind.
Value In(const KemValue* v) { return v ? Value::FromKem(*v) : Value(); }

// A null `out` is ignored, which the handler calls rely on when the caller wants no result. Unlike
// what Lend gives, the value is the module's to release.
void Out(KemValue* out, const Value& v) {
  if (out) *out = v.ToKem();
}

// Items read out of a list stay the list's own: the module does not
// release them.
void Lend(KemValue* out, const Value& v) {
  if (out) *out = v.Lend();
}

// Text that is too long is cut and still counts as success: "Player" into a buffer of 4 leaves
// "Pla" and the closing zero.
KemResult CopyText(const std::string& text, char* buffer, uint32_t size) {
  // A size of 0 has to be turned down first, because size - 1 would wrap around to a huge number
  // below.
  if (!buffer || size == 0) return kHostFailure;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return kKemOk;
}

// A leading decimal number: blanks, an optional sign, digits with an
// optional fraction. False when there are no digits.
bool LeadingNumber(const std::string& text, double* out) {
  // Reading stops at the first character that does not fit: " -12.5px" gives -12.5, ".5" gives
  // 0.5, and "1e3" gives 1 because exponents are not read.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0;
  // Set by digits on either side of the point, so "5." and ".5" are numbers while "-" and "." are
  // not.
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i++] - '0');
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value += (text[i++] - '0') * scale;
      scale /= 10;
      digits = true;
    }
  }
  // Leaves before `out` is written, so a caller that set it to 0 beforehand keeps that 0.
  if (!digits) return false;
  *out = negative ? -value : value;
  return true;
}

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. Values beyond the range stop at its
// ends, and they must be caught before llround, whose result would not fit the cast.
int32_t RoundToInt32(double d) {
  // Only NaN differs from itself. It would slip through both range tests below, so it is made 0
  // here.
  if (!(d == d)) return 0;
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return static_cast<int32_t>(-2147483647 - 1);
  return static_cast<int32_t>(std::llround(d));
}

// A null `args` gives an empty list, whatever argCount says.
Value ArgumentList(int32_t argCount, const KemValue* args) {
  Value list = Value::NewList();
  for (int32_t i = 0; args && i < argCount; ++i) list.items().push_back(Value::FromKem(args[i]));
  return list;
}

}  // namespace

// --- Block allocator ---

BlockAllocator::BlockAllocator(World& world) : Service(IID_IKemUnknown), world_(world) {}

// failAllocations counts down: set to 2, it makes the next two calls return null, and the third
// allocates again.
void* KEM_CALL BlockAllocator::Allocate(uint32_t size) {
  if (world_.failAllocations > 0) {
    --world_.failAllocations;
    return nullptr;
  }
  // malloc may return null for size 0, so one byte is asked for and null keeps meaning failure.
  // The size noted is still the 0 that was requested.
  void* block = std::malloc(size ? size : 1);
  if (block) sizes_[block] = size;
  return block;
}

// Null is harmless here: there is no size to forget, and free ignores it.
void KEM_CALL BlockAllocator::Free(void* block) {
  sizes_.erase(block);
  std::free(block);
}

// The answer 0 stands both for an unknown block and for one requested with size 0.
uint32_t BlockAllocator::SizeOf(const void* block) const {
  auto found = sizes_.find(block);
  return found == sizes_.end() ? 0 : found->second;
}

// --- Type services ---

TypeServices::TypeServices() : Service(IID_IKemTypeServices) {}

KemResult KEM_CALL TypeServices::StringToSymbol(const char* text, KemSymbol* out) {
  if (!text || !out) return kHostFailure;
  *out = InternSymbol(text);
  return kKemOk;
}

KemResult KEM_CALL TypeServices::SymbolToString(KemSymbol symbol, char* buffer, uint32_t size) {
  std::string name;
  if (!SymbolName(symbol, &name)) {
    // The buffer is emptied on failure too, so a caller that ignores the result does not read old
    // text.
    CopyText(std::string(), buffer, size);
    return kHostFailure;
  }
  return CopyText(name, buffer, size);
}

// The number given is that of the Kind enumerator itself, so renumbering Kind would change what
// modules see.
KemResult KEM_CALL TypeServices::ValueType(const KemValue* value, int32_t* type) {
  if (!type) return kHostFailure;
  *type = static_cast<int32_t>(In(value).kind());
  return kKemOk;
}

// Floats are rounded and strings give their leading number, so "7.6 kg" becomes 8. On failure, as
// for "abc" or a list, the output is 0.
KemResult KEM_CALL TypeServices::ValueToInteger(const KemValue* value, int32_t* out) {
  if (!out) return kHostFailure;
  const Value v = In(value);
  *out = 0;
  double d = 0;
  switch (v.kind()) {
    case Kind::kInteger:
      *out = v.integer();
      return kKemOk;
    case Kind::kFloat:
      *out = RoundToInt32(v.number());
      return kKemOk;
    case Kind::kString:
      // Numbers too large for 32 bits are held at the limit by RoundToInt32: "99999999999" gives
      // 2147483647.
      if (!LeadingNumber(v.text(), &d)) return kHostFailure;
      *out = RoundToInt32(d);
      return kKemOk;
    default:
      return kHostFailure;
  }
}

KemResult KEM_CALL TypeServices::ValueToDouble(const KemValue* value, double* out) {
  if (!out) return kHostFailure;
  const Value v = In(value);
  *out = 0;
  switch (v.kind()) {
    case Kind::kInteger:
      *out = v.integer();
      return kKemOk;
    case Kind::kFloat:
      *out = v.number();
      return kKemOk;
    case Kind::kString:
      // LeadingNumber writes only on success, so text without a number leaves the 0 set above.
      return LeadingNumber(v.text(), out) ? kKemOk : kHostFailure;
    default:
      return kHostFailure;
  }
}

// A string is interned, so text that was no symbol before becomes one by being asked about.
KemResult KEM_CALL TypeServices::ValueToSymbol(const KemValue* value, KemSymbol* out) {
  if (!out) return kHostFailure;
  const Value v = In(value);
  *out = 0;
  if (v.kind() == Kind::kSymbol) {
    *out = v.symbol();
    return kKemOk;
  }
  if (v.kind() == Kind::kString) {
    *out = InternSymbol(v.text());
    return kKemOk;
  }
  return kHostFailure;
}

// No kind is turned down: TextOf makes the text, and what does not fit the buffer is cut.
KemResult KEM_CALL TypeServices::ValueToString(const KemValue* value, char* buffer, uint32_t size) {
  return CopyText(TextOf(In(value)), buffer, size);
}

KemResult KEM_CALL TypeServices::ValueToRect(const KemValue* value, KemRect* out) {
  if (!out) return kHostFailure;
  const Value v = In(value);
  // A value that is no rect leaves `out` as it was, unlike the number conversions, which set it to
  // 0 first.
  if (v.kind() != Kind::kRect) return kHostFailure;
  *out = v.rect();
  return kKemOk;
}

KemResult KEM_CALL TypeServices::ValueLockString(const KemValue* value, const char** out) {
  if (!out) return kHostFailure;
  const Value v = In(value);
  if (v.kind() != Kind::kString) {
    *out = nullptr;
    return kHostFailure;
  }
  // Strings never change, so the text stays where it is while the caller's
  // value holds it.
  *out = v.text().c_str();
  return kKemOk;
}

// Nothing to undo, since ValueLockString takes no lock and only points into the text the value
// holds.
KemResult KEM_CALL TypeServices::ValueUnlockString(const KemValue*) { return kKemOk; }

KemResult KEM_CALL TypeServices::IntegerToValue(int32_t n, KemValue* out) {
  if (!out) return kHostFailure;
  Out(out, Value::Integer(n));
  return kKemOk;
}

KemResult KEM_CALL TypeServices::DoubleToValue(double d, KemValue* out) {
  if (!out) return kHostFailure;
  Out(out, Value::Float(d));
  return kKemOk;
}

KemResult KEM_CALL TypeServices::SymbolToValue(KemSymbol symbol, KemValue* out) {
  if (!out) return kHostFailure;
  std::string name;
  // The name is looked up just to test the symbol: a number that names none gives a default Value
  // and failure.
  if (!SymbolName(symbol, &name)) {
    Out(out, Value());
    return kHostFailure;
  }
  Out(out, Value::Symbol(symbol));
  return kKemOk;
}

KemResult KEM_CALL TypeServices::StringToValue(const char* text, KemValue* out) {
  if (!out) return kHostFailure;
  // The output is filled even when the call fails, so the caller's variable does not keep its old
  // contents.
  if (!text) {
    Out(out, Value());
    return kHostFailure;
  }
  Out(out, Value::String(text));
  return kKemOk;
}

KemResult KEM_CALL TypeServices::ValueRelease(KemValue* value) {
  if (!value) return kHostFailure;
  Value::ReleaseKem(value);
  return kKemOk;
}

// Out gives the module a value to release itself, so copying an item lent by GetAt turns it into
// one the module owns.
KemResult KEM_CALL TypeServices::ValueCopy(const KemValue* value, KemValue* out) {
  if (!value || !out) return kHostFailure;
  Out(out, In(value));
  return kKemOk;
}

// --- Script values: the same operations over the same values ---

ScriptValues::ScriptValues() : Service(IID_IKemScriptValues) {}

KemResult KEM_CALL ScriptValues::StringToSymbol(const char* text, KemSymbol* out) {
  if (!text || !out) return kHostFailure;
  *out = InternSymbol(text);
  return kKemOk;
}

KemResult KEM_CALL ScriptValues::StringToValue(const char* text, KemValue* out) {
  if (!out) return kHostFailure;
  // Null text gives a default Value together with failure, as in TypeServices.
  Out(out, text ? Value::String(text) : Value());
  return text ? kKemOk : kHostFailure;
}

// Same rule as in TypeServices: strings are interned, symbols pass through, and other kinds fail
// with 0.
KemResult KEM_CALL ScriptValues::ValueToSymbol(const KemValue* value, KemSymbol* out) {
  if (!out) return kHostFailure;
  const Value v = In(value);
  *out = 0;
  if (v.kind() == Kind::kSymbol) *out = v.symbol();
  else if (v.kind() == Kind::kString) *out = InternSymbol(v.text());
  else return kHostFailure;
  return kKemOk;
}

KemResult KEM_CALL ScriptValues::ValueRelease(KemValue* value) {
  if (!value) return kHostFailure;
  Value::ReleaseKem(value);
  return kKemOk;
}

KemResult KEM_CALL ScriptValues::IntegerToValue(int32_t n, KemValue* out) {
  if (!out) return kHostFailure;
  Out(out, Value::Integer(n));
  return kKemOk;
}

// The reply already is the integer, so it is passed on unchanged.
KemResult KEM_CALL ScriptValues::ReplyToInteger(int32_t reply, int32_t* out) {
  if (!out) return kHostFailure;
  *out = reply;
  return kKemOk;
}

// --- Lists ---

namespace {

// The room a list or property list gets with its first entry: a module
// builds a row of a query result entry by entry, and growing from one
// entry by doubling would move a row of four twice.
constexpr size_t kFirstListRoom = 8;
// Counted in pairs of name and value.
constexpr size_t kFirstPropRoom = 4;

}  // namespace

ListServices::ListServices() : Service(IID_IKemListServices) {}

KemResult KEM_CALL ListServices::NewList(KemValue* out) {
  if (!out) return kHostFailure;
  // The flag clears itself as it fires, so exactly one call fails for each time it is set.
  if (failNextNewList) {
    failNextNewList = false;
    Out(out, Value());
    return kHostFailure;
  }
  Out(out, Value::NewList());
  return kKemOk;
}

KemResult KEM_CALL ListServices::Append(KemValue* list, const KemValue* item) {
  // `l` shares its items with the module's list, so what is pushed below shows up there.
  const Value l = In(list);
  if (l.kind() != Kind::kList) return kHostFailure;
  // The counter gives the appends that still succeed. At 2, two pass and the third fails, which
  // leaves it at -1 and so switches the fault off; a negative counter is not touched.
  if (appendsBeforeFault >= 0 && appendsBeforeFault-- == 0) return kHostFailure;
  std::vector<Value>& items = l.items();
  // A list a module fills starts with room for several items, so the
  // first appends do not each move it.
  if (items.empty() && items.capacity() < kFirstListRoom) items.reserve(kFirstListRoom);
  items.push_back(In(item));
  return kKemOk;
}

// A property list counts its pairs, so three names with their values give 3.
KemResult KEM_CALL ListServices::Count(const KemValue* list, int32_t* out) {
  if (!out) return kHostFailure;
  const Value l = In(list);
  *out = 0;
  if (l.kind() == Kind::kList) *out = static_cast<int32_t>(l.items().size());
  else if (l.kind() == Kind::kPropList) *out = static_cast<int32_t>(l.props().size());
  else return kHostFailure;
  return kKemOk;
}

// Indexes run from 1. On a property list the value at that place is given, not the name.
KemResult KEM_CALL ListServices::GetAt(const KemValue* list, int32_t index, KemValue* out) {
  if (!out) return kHostFailure;
  const Value l = In(list);
  // Index 0 would pass the size test, so the lower bound is what keeps index - 1 from going below
  // the first item.
  if (l.kind() == Kind::kList && index >= 1 && static_cast<size_t>(index) <= l.items().size()) {
    Lend(out, l.items()[index - 1]);
    return kKemOk;
  }
  if (l.kind() == Kind::kPropList && index >= 1 && static_cast<size_t>(index) <= l.props().size()) {
    Lend(out, l.props()[index - 1].second);
    return kKemOk;
  }
  Out(out, Value());
  return kHostFailure;
}

KemResult KEM_CALL ListServices::NewPropList(KemValue* out) {
  if (!out) return kHostFailure;
  Out(out, Value::NewPropList());
  return kKemOk;
}

// Names are not compared with those already there, so appending the same name twice makes two
// entries in the order they came.
KemResult KEM_CALL ListServices::AppendProp(KemValue* propList, const KemValue* name, const KemValue* value) {
  const Value l = In(propList);
  if (l.kind() != Kind::kPropList) return kHostFailure;
  std::vector<std::pair<Value, Value>>& props = l.props();
  if (props.empty() && props.capacity() < kFirstPropRoom) props.reserve(kFirstPropRoom);
  props.emplace_back(In(name), In(value));
  return kKemOk;
}

// Accepts property lists only, with the same range from 1 and the same lending as GetAt.
KemResult KEM_CALL ListServices::GetPropNameAt(const KemValue* propList, int32_t index, KemValue* out) {
  if (!out) return kHostFailure;
  const Value l = In(propList);
  if (l.kind() == Kind::kPropList && index >= 1 && static_cast<size_t>(index) <= l.props().size()) {
    Lend(out, l.props()[index - 1].first);
    return kKemOk;
  }
  Out(out, Value());
  return kHostFailure;
}

// Does what GetAt does for a property list, but turns a plain list down.
KemResult KEM_CALL ListServices::GetPropValueAt(const KemValue* propList, int32_t index, KemValue* out) {
  if (!out) return kHostFailure;
  const Value l = In(propList);
  if (l.kind() == Kind::kPropList && index >= 1 && static_cast<size_t>(index) <= l.props().size()) {
    Lend(out, l.props()[index - 1].second);
    return kKemOk;
  }
  Out(out, Value());
  return kHostFailure;
}

// --- Movies and the player ---

MovieObject::MovieObject(World& world, int32_t number) : Service(IID_IKemUnknown), world_(world), number_(number) {}

KemResult KEM_CALL MovieObject::GetProperty(KemSymbol name, KemValue* out) {
  if (!out) return kHostFailure;
  // Symbol names are compared without regard to case, and no other property is known here.
  if (EqualNoCase(SymbolNameOf(name), "pathName")) {
    Out(out, Value::String(path));
    return kKemOk;
  }
  Out(out, Value());
  return kHostFailure;
}

KemResult KEM_CALL MovieObject::CallHandler(KemSymbol name, int32_t argCount, const KemValue* args,
                                            KemValue* result) {
  // Filled before anything is decided, so each way out leaves a default Value as the result.
  Out(result, Value());
  // A closed movie takes the call without an error, but it neither runs nor records it.
  if (closed) return kKemOk;
  const Value arguments = ArgumentList(argCount, args);
  // Only "do" with a single string is run. "do" with two arguments, or with a number, is recorded
  // as an ordinary call.
  if (EqualNoCase(SymbolNameOf(name), "do") && argCount == 1 && arguments.items()[0].kind() == Kind::kString) {
    // Recorded before it runs, so the events the statement causes come after it.
    world_.Record(MakeEvent("do", {Value::Integer(number_), arguments.items()[0]}));
    world_.network->RunMovieStatement(arguments.items()[0].text(), world_);
  } else {
    world_.Record(MakeEvent("call", {Value::Integer(number_), Value::Symbol(name), arguments}));
  }
  return kKemOk;
}

// After the movie is closed its stage is null and the call fails, even though the object itself
// may still be held.
KemResult KEM_CALL MovieObject::GetStage(IKemMovieStage** out) {
  if (!out) return kHostFailure;
  *out = closed ? nullptr : static_cast<IKemMovieStage*>(world_.network->StageFor(number_).Give());
  return *out ? kKemOk : kHostFailure;
}

KemResult KEM_CALL MovieObject::GetNetworkObject(IKemNetwork** out) {
  if (!out) return kHostFailure;
  *out = closed ? nullptr : static_cast<IKemNetwork*>(world_.network->NetworkFor(number_).Give());
  return *out ? kKemOk : kHostFailure;
}

PlayerServices::PlayerServices(Host& host) : Service(IID_IKemPlayerServices), host_(host), world_(host.world) {}

namespace {

// Gives a borrowed pointer, so whoever hands it to a module must add a reference first. Closed
// movies stay in the map but count as absent.
MovieObject* OpenMovie(World& world, int32_t number) {
  auto found = world.movies.find(number);
  if (found == world.movies.end() || found->second->closed) return nullptr;
  return found->second.get();
}

}  // namespace

KemResult KEM_CALL PlayerServices::GetActiveMovie(IKemMovie** out) {
  if (!out) return kHostFailure;
  // If activeMovie still names a closed movie, there is no active movie.
  MovieObject* movie = OpenMovie(world_, world_.activeMovie);
  *out = movie;
  if (!movie) return kHostFailure;
  // This reference belongs to the caller; the world's map keeps its own hold on the movie.
  movie->AddRef();
  return kKemOk;
}

// Gives the highest movie number rather than the number of entries. With movies 1 and 3 the answer
// is 3, so a loop from 1 up to it reaches both, and GetMovieAt fails for the gap.
KemResult KEM_CALL PlayerServices::GetMovieCount(int32_t* out) {
  if (!out) return kHostFailure;
  *out = world_.movies.empty() ? 0 : world_.movies.rbegin()->first;
  return kKemOk;
}

// The index is the movie's number, not its position among the open ones.
KemResult KEM_CALL PlayerServices::GetMovieAt(int32_t index, IKemMovie** out) {
  if (!out) return kHostFailure;
  MovieObject* movie = OpenMovie(world_, index);
  *out = movie;
  if (!movie) return kHostFailure;
  movie->AddRef();
  return kKemOk;
}

// Three stages are tried in order: "rect" with four numbers is answered here, then a loaded
// module's global handler gets its turn, and a call that nobody answers is recorded and succeeds
// with a default Value.
KemResult KEM_CALL PlayerServices::CallGlobalHandler(KemSymbol name, int32_t argCount, const KemValue* args,
                                                     KemValue* result) {
  const Value arguments = ArgumentList(argCount, args);
  // A null `args` leaves the list empty even when argCount is 4, so the list's size is tested
  // before its items are read.
  if (EqualNoCase(SymbolNameOf(name), "rect") && argCount == 4 && arguments.items().size() == 4) {
    int32_t edges[4];
    bool numbers = true;
    for (int i = 0; i < 4; ++i) {
      const Value& v = arguments.items()[i];
      // Floats are rounded, so 10.6 becomes the edge 11. Another kind among the four leaves the
      // call to the modules.
      if (v.kind() == Kind::kInteger) edges[i] = v.integer();
      else if (v.kind() == Kind::kFloat) edges[i] = RoundToInt32(v.number());
      else numbers = false;
    }
    if (numbers) {
      Out(result, Value::Rect(edges[0], edges[1], edges[2], edges[3]));
      return kKemOk;
    }
  }
  // A global handler of a loaded module answers, as one module reaches
  // another's through the player.
  Value answer;
  // A copy, so `arguments` stays as the caller gave it for the event below.
  std::vector<Value> items = arguments.items();
  switch (host_.modules.CallGlobalHandler(SymbolNameOf(name), items, &answer)) {
    case ModuleLoader::GlobalCall::kAnswered:
      Out(result, answer);
      return kKemOk;
    // A handler that was found but failed ends the call here: nothing is recorded, and the failure
    // reaches the caller.
    case ModuleLoader::GlobalCall::kFailed:
      Out(result, Value());
      return kHostFailure;
    case ModuleLoader::GlobalCall::kNoHandler:
      break;
  }
  world_.Record(MakeEvent("global", {Value::Symbol(name), arguments}));
  Out(result, Value());
  return kKemOk;
}

KemResult KEM_CALL PlayerServices::GetProperty(KemSymbol name, KemValue* out) {
  if (!out) return kHostFailure;
  if (EqualNoCase(SymbolNameOf(name), "safePlayer")) {
    Out(out, Value::Integer(world_.safePlayer));
    return kKemOk;
  }
  Out(out, Value());
  return kHostFailure;
}

// --- Host information, handles, the title machine ---

HostInfo::HostInfo(World& world) : Service(IID_IKemHostInfo), world_(world) {}

KemResult KEM_CALL HostInfo::GetInfoText(int32_t item, char* buffer, uint32_t size) {
  // Item 1 is the only one known; any other empties the buffer and fails.
  if (item != 1) {
    CopyText(std::string(), buffer, size);
    return kHostFailure;
  }
  return CopyText(world_.author ? "Author" : "Player", buffer, size);
}

HandleServices::HandleServices() : Service(IID_IKemHandleServices) {}

// The handle is the address of the block itself, cleared to zeros. Size 0 still gets one byte, so
// a null block means there was no memory.
KemResult KEM_CALL HandleServices::NewHandle(uint32_t size, void** handle) {
  if (!handle) return kHostFailure;
  *handle = std::calloc(size ? size : 1, 1);
  if (!*handle) return kKemOutOfMemory;
  sizes_[*handle] = size;
  return kKemOk;
}

// Same bookkeeping as NewHandle, but the bytes are undefined until the caller writes them, and
// failure shows only as null.
void* HandleServices::NewUnclearedHandle(uint32_t size) {
  void* handle = std::malloc(size ? size : 1);
  if (handle) sizes_[handle] = size;
  return handle;
}

// The size is forgotten along with the block, so Contents and SizeOf no longer know the handle.
KemResult KEM_CALL HandleServices::FreeHandle(void* handle) {
  sizes_.erase(handle);
  std::free(handle);
  return kKemOk;
}

// Copies as many bytes as were requested, zeros among them. A handle not made here, or already
// freed, gives false and leaves `bytes` alone.
bool HandleServices::Contents(void* handle, std::string* bytes) const {
  auto found = sizes_.find(handle);
  if (found == sizes_.end()) return false;
  bytes->assign(static_cast<const char*>(handle), found->second);
  return true;
}

// The separate result tells an unknown handle from one of size 0.
bool HandleServices::SizeOf(void* handle, uint32_t* size) const {
  auto found = sizes_.find(handle);
  if (found == sizes_.end()) return false;
  *size = found->second;
  return true;
}

// Blocks do not move, so locking gives the handle back as the address, and UnlockHandle has
// nothing to do.
KemResult KEM_CALL HandleServices::LockHandle(void* handle, void** address) {
  if (!address) return kHostFailure;
  *address = handle;
  return handle ? kKemOk : kHostFailure;
}

KemResult KEM_CALL HandleServices::UnlockHandle(void*) { return kKemOk; }

TitleMachine::TitleMachine(World& world) : Service(IID_IKemTitleMachine), world_(world) {}

KemResult KEM_CALL TitleMachine::SetProviders(const KemTitleMachineProviders* given) {
  if (!given) return kHostFailure;
  // The structure is copied, so the module's own may go after the call; the functions it points to
  // must stay loaded for as long as they are used.
  providers = *given;
  Value names = Value::NewList();
  const std::pair<const char*, bool> present[] = {
      {"resolvepath", providers.resolvePath != nullptr},       {"localpathtourl", providers.localPathToUrl != nullptr},
      {"addfetchedurl", providers.addFetchedUrl != nullptr},   {"versiontext", providers.versionText != nullptr},
      {"parameterblock", providers.parameterBlock != nullptr}, {"playerkind", providers.playerKind != nullptr},
  };
  // Only providers that are present are named, in the order of the table. A structure of nulls is
  // recorded with an empty list.
  for (const auto& p : present) {
    if (p.second) names.items().push_back(Value::SymbolNamed(p.first));
  }
  world_.Record(MakeEvent("providers", {names}));
  return kKemOk;
}

KemResult KEM_CALL TitleMachine::SetModeFlag(int32_t flag) {
  world_.Record(MakeEvent("modeflag", {Value::Integer(flag)}));
  return kKemOk;
}
// Selector 29 is a movie's identity: kemhost keeps one object per movie
// number, so its address serves. Other selectors give 0.
KemResult KEM_CALL TitleMachine::GetMovieWord(IKemMovie* movie, int32_t selector, uintptr_t* out) {
  if (!out) return kHostFailure;
  *out = selector == 29 ? reinterpret_cast<uintptr_t>(movie) : 0;
  return kKemOk;
}
KemResult KEM_CALL TitleMachine::IsOnline(int32_t* online) {
  if (!online) return kHostFailure;
  *online = world_.online ? 1 : 0;
  return kKemOk;
}
namespace {

// The number of the world's movie behind `movie`, 0 for none of them.
int32_t MovieNumberOf(const World& world, IKemMovie* movie) {
  // Compares addresses, so a closed movie that is still in the map is found as well.
  for (const auto& entry : world.movies) {
    if (static_cast<IKemMovie*>(entry.second.get()) == movie) return entry.first;
  }
  return 0;
}

}  // namespace

// The playback calls of sessions are recorded: [#tempo, N, scale] (an
// integer when the scale is whole), [#transport, N, "state", "transition"],
// [#sessionswitchone, N, value] and [#sessionswitchtwo, N, value].
KemResult KEM_CALL TitleMachine::SetTempo(IKemMovie* movie, double scale) {
  // The size test keeps the cast below within range: 2.0 is recorded as 2, while 1.5 and
  // 3000000000.0 stay floats. NaN fails the first test and infinity the second.
  const bool whole = std::trunc(scale) == scale && std::fabs(scale) < 2147483648.0;
  world_.Record(MakeEvent("tempo", {Value::Integer(MovieNumberOf(world_, movie)),
                                    whole ? Value::Integer(static_cast<int32_t>(scale)) : Value::Float(scale)}));
  return kKemOk;
}
KemResult KEM_CALL TitleMachine::Transport(IKemMovie* movie, const char* state, const char* transition) {
  // Null texts are recorded as empty ones, so the event always has its three values.
  world_.Record(MakeEvent("transport", {Value::Integer(MovieNumberOf(world_, movie)), Value::String(state ? state : ""),
                                        Value::String(transition ? transition : "")}));
  return kKemOk;
}
KemResult KEM_CALL TitleMachine::SessionSwitchOne(IKemMovie* movie, int32_t value) {
  world_.Record(MakeEvent("sessionswitchone", {Value::Integer(MovieNumberOf(world_, movie)), Value::Integer(value)}));
  return kKemOk;
}
KemResult KEM_CALL TitleMachine::SessionSwitchTwo(IKemMovie* movie, int32_t value) {
  world_.Record(MakeEvent("sessionswitchtwo", {Value::Integer(MovieNumberOf(world_, movie)), Value::Integer(value)}));
  return kKemOk;
}
KemResult KEM_CALL TitleMachine::GetMovieFileInfo(const char* path, int32_t* flag, int32_t* number, char* text1,
                                                 char* text2) {
  if (!path || !flag) return kHostFailure;
  // The path is looked up in lower case, so the keys of movieFileFlags must be lower case too.
  auto found = world_.movieFileFlags.find(Lower(path));
  // For a path that is not listed the call still succeeds and `flag` keeps what the caller put in
  // it, so callers set their default first.
  if (found != world_.movieFileFlags.end()) *flag = found->second;
  if (number) *number = 0;
  if (text1) text1[0] = '\0';
  if (text2) text2[0] = '\0';
  return kKemOk;
}

// --- Notifications ---

NotificationRegistry::NotificationRegistry(Host& host) : Service(IID_IKemNotificationRegistry), host_(host) {}

KemResult KEM_CALL NotificationRegistry::RegisterClient(IKemNotificationClient* client, const KemGuid* notificationId,
                                                        uint32_t dataWord) {
  if (!client || !notificationId) return kHostFailure;
  for (Client& c : clients_) {
    // Registering the same client for the same id again only replaces its data word. No second
    // entry or event is made, and the owner stays the first one.
    if (c.client == client && c.id == *notificationId) {
      c.dataWord = dataWord;
      return kKemOk;
    }
  }
  // The module current at this moment becomes the owner: DeliverPeriodic calls the client in its
  // scope, and ForgetOwner drops the entry by it.
  clients_.push_back(Client{client, *notificationId, dataWord, host_.modules.Current()});
  host_.world.Record(MakeEvent("notification", {Value::String(FormatGuid(*notificationId)),
                                                Value::Integer(static_cast<int32_t>(dataWord))}));
  return kKemOk;
}

KemResult KEM_CALL NotificationRegistry::UnregisterClient(IKemNotificationClient* client,
                                                          const KemGuid* notificationId) {
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    // Without an id the first entry of the client matches, whatever its id. One entry goes per
    // call, so a client with several ids has to call again.
    if (it->client == client && (!notificationId || it->id == *notificationId)) {
      clients_.erase(it);
      return kKemOk;
    }
  }
  return kHostFailure;
}

void NotificationRegistry::DeliverPeriodic(int32_t rounds) {
  for (int32_t round = 0; round < rounds; ++round) {
    // Notify may register or unregister clients, which would upset a loop over clients_ itself. A
    // client added during a round is first called in the next one.
    const std::vector<Client> snapshot = clients_;
    for (const Client& c : snapshot) {
      if (c.id != NID_KemPeriodic) continue;
      // A client that an earlier one's work unregistered is not called.
      bool still = false;
      for (const Client& now : clients_) still = still || (now.client == c.client && now.id == c.id);
      if (!still) continue;
      {
        ModuleLoader::Scope scope(host_.modules, c.owner);
        // The data word travels inside the pointer argument: the client turns it back into a
        // number and must not follow it as an address.
        c.client->Notify(&NID_KemPeriodic, reinterpret_cast<void*>(static_cast<uintptr_t>(c.dataWord)));
      }
      // Looked at after each client, once its scope has closed. An error raised here leaves the
      // remaining clients and rounds uncalled.
      host_.modules.RaisePendingError();
    }
  }
}

void NotificationRegistry::ForgetOwner(const void* module) {
  for (auto it = clients_.begin(); it != clients_.end();) {
    // erase already gives the entry after the removed one, so the loop steps on only past an entry
    // it keeps.
    it = it->owner == module ? clients_.erase(it) : it + 1;
  }
}

// --- The desktop agent ---

namespace {

// The ids are those of the Windows message box, such as 1 for OK and 7 for No, and MessageBox
// returns them to the module.
struct Button {
  const char* name;
  int32_t id;
};

// The buttons stand in the order of the box, because the default button in the style is an index
// into them.
struct ButtonSet {
  const char* symbol;
  std::vector<Button> buttons;
};

// The lowest four bits of the style choose the buttons, as in the Windows message box. Values
// without a case of their own get the plain OK box.
ButtonSet ButtonsOf(uint32_t style) {
  switch (style & 0xF) {
    case 1:
      return {"okcancel", {{"OK", 1}, {"Cancel", 2}}};
    case 2:
      return {"abortretryignore", {{"Abort", 3}, {"Retry", 4}, {"Ignore", 5}}};
    case 3:
      return {"yesnocancel", {{"Yes", 6}, {"No", 7}, {"Cancel", 2}}};
    case 4:
      return {"yesno", {{"Yes", 6}, {"No", 7}}};
    case 5:
      return {"retrycancel", {{"Retry", 4}, {"Cancel", 2}}};
    default:
      return {"ok", {{"OK", 1}}};
  }
}

// The next four bits choose the icon, so 0x24 is a yes/no box with the question icon.
const char* IconOf(uint32_t style) {
  switch (style & 0xF0) {
    case 0x10:
      return "stop";
    case 0x20:
      return "question";
    case 0x30:
      return "warning";
    case 0x40:
      return "info";
    default:
      return "none";
  }
}

}  // namespace

DesktopAgent::DesktopAgent(World& world) : Service(IID_IKemDesktopAgent), windows(world), world_(world) {}

// These are the names used in ButtonsOf, so a button added there has to be added here as well.
bool DesktopAgent::IsButtonName(const std::string& answer) {
  for (const char* name : {"OK", "Cancel", "Yes", "No", "Abort", "Retry", "Ignore"}) {
    if (EqualNoCase(answer, name)) return true;
  }
  return false;
}

// No box is shown. The answer comes from the front of the world's queue, the box is recorded with
// the button chosen, and the module gets that button's id.
KemResult KEM_CALL DesktopAgent::MessageBox(const char* text, const char* caption, uint32_t style, int32_t* button) {
  const std::string boxText = text ? text : "";
  const ButtonSet set = ButtonsOf(style);
  // Style 0x124 gives yes/no, the question icon and default index 1, so "No" with id 7 is the
  // default.
  size_t defaultIndex = (style >> 8) & 0xF;
  // An index past the last button falls back to the first, as with index 2 on a yes/no box.
  if (defaultIndex >= set.buttons.size()) defaultIndex = 0;
  // The default stands unless an answer fits, so a box without an answer and one with an unfitting
  // answer both still return a button.
  const Button* chosen = &set.buttons[defaultIndex];
  bool unanswered = false;

  std::deque<std::string>& answers = world_.messageBoxAnswers;
  if (set.buttons.size() == 1) {
    // A box with only OK needs no answer; an "OK" queued for it is used up.
    if (!answers.empty() && EqualNoCase(answers.front(), "OK")) answers.pop_front();
  } else if (answers.empty()) {
    // The call succeeds with the default button, and a second event after the box's own marks it
    // as unanswered.
    unanswered = true;
  } else {
    const std::string answer = answers.front();
    // The answer is used up even if it fits no button, so the next box starts with the one after
    // it.
    answers.pop_front();
    const Button* match = nullptr;
    for (const Button& b : set.buttons) {
      if (EqualNoCase(answer, b.name)) match = &b;
    }
    if (match) {
      chosen = match;
    } else {
      // The error is only set aside, because this runs inside a module's call. The box is still
      // recorded and answered with its default.
      world_.SetPendingError("the answer \"" + answer + "\" fits no button of the message box \"" + boxText +
                             "\" (#" + set.symbol + ")");
    }
  }

  world_.Record(MakeEvent("messagebox", {Value::String(boxText), Value::String(caption ? caption : ""),
                                         Value::SymbolNamed(set.symbol), Value::SymbolNamed(IconOf(style)),
                                         Value::String(chosen->name)}));
  if (unanswered) world_.Record(MakeEvent("unanswered", {Value::String(boxText)}));
  if (button) *button = chosen->id;
  return kKemOk;
}

// The time is the world's, not the real clock's, so a module sees whatever the world has been set
// to.
KemResult KEM_CALL DesktopAgent::CalendarTime(int64_t* seconds) {
  if (!seconds) return kHostFailure;
  *seconds = world_.calendarSeconds;
  return kKemOk;
}

// Kept apart from calendarSeconds, so the two readings need not advance together.
KemResult KEM_CALL DesktopAgent::TickCount(uint32_t* ticks) {
  if (!ticks) return kHostFailure;
  *ticks = world_.tickCount;
  return kKemOk;
}

KemResult KEM_CALL DesktopAgent::AnswerDialog(int32_t resourceId, IKemDialogView* view) {
  // `dialogs` is set in the Services constructor; an agent without it fails the call.
  if (!view || !dialogs) return kHostFailure;
  dialogs->Answer(resourceId, *view);
  return kKemOk;
}

KemResult KEM_CALL DesktopAgent::AnswerOpenFile(const char* title, const char* folder, const char* fileName,
                                                IKemOpenFileDialog* dialog) {
  if (!dialog || !dialogs) return kHostFailure;
  dialogs->AnswerOpenFile(title, folder, fileName, *dialog);
  return kKemOk;
}

// --- The agent's mixer ---

namespace {

// Everything but the speaker reads as "waveout", so the line has to be checked with Line first, as
// SetMixerControl does.
const char* LineName(int32_t line) { return line == kKemMixerSpeaker ? "speaker" : "waveout"; }

}  // namespace

// Gives null for a line the machine lacks. The pointer leads into the world itself, so setting a
// volume through it changes the world.
World::MixerLine* DesktopAgent::Line(int32_t line) const {
  if (!world_.mixerPresent) return nullptr;
  if (line == kKemMixerSpeaker) return &world_.speaker;
  if (line == kKemMixerWaveOut && world_.waveOutPresent) return &world_.waveOut;
  return nullptr;
}

bool DesktopAgent::IsOpen(uint32_t mixer) const {
  for (const OpenedMixer& m : mixers_) {
    if (m.id == mixer) return true;
  }
  return false;
}

KemResult KEM_CALL DesktopAgent::OpenMixer(KemMixerWatch watch, void* context, uint32_t* mixer) {
  if (!mixer) return kHostFailure;
  *mixer = 0;
  // A missing mixer is no failure: the call succeeds with mixer 0, and callers tell it by that
  // number.
  if (!world_.mixerPresent) return kKemOk;  // a machine without a mixer
  *mixer = nextMixer_++;
  // Ids are counted up instead of being taken again after a close, so an old id does not match a
  // mixer opened later.
  mixers_.push_back(OpenedMixer{*mixer, watch, context});
  return kKemOk;
}

KemResult KEM_CALL DesktopAgent::CloseMixer(uint32_t mixer) {
  for (auto it = mixers_.begin(); it != mixers_.end(); ++it) {
    if (it->id == mixer) {
      mixers_.erase(it);
      return kKemOk;
    }
  }
  return kHostFailure;
}

KemResult KEM_CALL DesktopAgent::MixerHasLine(uint32_t mixer, int32_t line, int32_t* present) {
  if (!present) return kHostFailure;
  *present = 0;
  // An unopened mixer is a failure, while a missing line on an open one is a success that reports
  // 0.
  if (!IsOpen(mixer)) return kHostFailure;
  *present = Line(line) ? 1 : 0;
  return kKemOk;
}

KemResult KEM_CALL DesktopAgent::GetMixerControl(uint32_t mixer, int32_t line, int32_t control, uint32_t* value) {
  if (!value) return kHostFailure;
  *value = 0;
  World::MixerLine* found = IsOpen(mixer) ? Line(line) : nullptr;
  // The output is already 0 here, so an unknown control or line leaves 0 along with the failure.
  if (!found || (control != kKemMixerVolume && control != kKemMixerMute)) return kHostFailure;
  *value = control == kKemMixerVolume ? found->volume : (found->muted ? 1u : 0u);
  return kKemOk;
}

// Takes a volume from 0 to 65535 or a mute of 0 or 1; anything else fails without a change or an
// event. Watches are not called from here, that is left to NotifyMixerChange.
KemResult KEM_CALL DesktopAgent::SetMixerControl(uint32_t mixer, int32_t line, int32_t control, uint32_t value) {
  World::MixerLine* found = IsOpen(mixer) ? Line(line) : nullptr;
  if (!found) return kHostFailure;
  if (control == kKemMixerVolume && value <= 65535) {
    found->volume = value;
    world_.Record(MakeEvent("mixer", {Value::SymbolNamed(LineName(line)), Value::Integer(static_cast<int32_t>(value))}));
    return kKemOk;
  }
  if (control == kKemMixerMute && value <= 1) {
    found->muted = value != 0;
    // The extra #mute tells this event from a volume event, which has the number right after the
    // line.
    world_.Record(MakeEvent("mixer", {Value::SymbolNamed(LineName(line)), Value::SymbolNamed("mute"),
                                      Value::Integer(static_cast<int32_t>(value))}));
    return kKemOk;
  }
  return kHostFailure;
}

void DesktopAgent::NotifyMixerChange() {
  // A watch may close its mixer (or open another) while it runs.
  const std::vector<OpenedMixer> snapshot = mixers_;
  for (const OpenedMixer& m : snapshot) {
    // A mixer closed by an earlier watch is skipped, and one opened meanwhile is not in the
    // snapshot, so it waits for the next change.
    if (IsOpen(m.id) && m.watch) m.watch(m.context);
  }
}

// --- The agent's screen ---

KemResult KEM_CALL DesktopAgent::GetWorkArea(KemRect* area) {
  if (!area) return kHostFailure;
  // A work area that was set wins, and it also serves when there are no monitors. Otherwise the
  // first monitor's whole bounds are used.
  if (world_.workAreaSet || world_.monitors.empty()) *area = world_.workArea;
  else *area = world_.monitors.front();
  return kKemOk;
}

KemResult KEM_CALL DesktopAgent::GetAutoHideBar(int32_t edge, int32_t* present) {
  if (!present) return kHostFailure;
  *present = 0;
  for (int32_t e : world_.autoHideEdges) {
    if (e == edge) *present = 1;
  }
  return kKemOk;
}

// The answer -1 means that monitors cannot be enumerated, which is different from a count of 0.
KemResult KEM_CALL DesktopAgent::GetMonitorCount(int32_t* count) {
  if (!count) return kHostFailure;
  *count = world_.monitorEnumeration ? static_cast<int32_t>(world_.monitors.size()) : -1;
  return kKemOk;
}

// The index runs from 0 here, unlike those of lists and movies.
KemResult KEM_CALL DesktopAgent::GetMonitorBounds(int32_t index, KemRect* bounds) {
  if (!bounds || !world_.monitorEnumeration || index < 0 || static_cast<size_t>(index) >= world_.monitors.size()) {
    return kHostFailure;
  }
  *bounds = world_.monitors[static_cast<size_t>(index)];
  return kKemOk;
}

KemResult KEM_CALL DesktopAgent::ForegroundIsOtherProcess(int32_t* other) {
  if (!other) return kHostFailure;
  *other = world_.foregroundIsOther ? 1 : 0;
  return kKemOk;
}

// The result follows the Windows habit of 0 for success, while the event says it the other way
// round, with 1 for a connection.
KemResult KEM_CALL DesktopAgent::AttemptInternetConnection(uint32_t* result) {
  if (!result) return kHostFailure;
  *result = world_.internetConnects ? 0 : 1;
  world_.Record(MakeEvent("connect", {Value::Integer(world_.internetConnects ? 1 : 0)}));
  return kKemOk;
}

// A browser's DDE server answers as `ddeserver` said; none answers for a
// service never named. Each request is recorded.
KemResult KEM_CALL DesktopAgent::DdeRequest(const char* service, const char* topic, const char* item,
                                            int32_t* accepted) {
  if (!service || !topic || !item || !accepted) return kHostFailure;
  auto found = world_.ddeServers.find(Lower(service));
  *accepted = found != world_.ddeServers.end() && found->second ? 1 : 0;
  // Recorded with the service as it was written, and also when no server accepts.
  world_.Record(MakeEvent("dde", {Value::String(service), Value::String(topic), Value::String(item)}));
  return kKemOk;
}

// Programs are not run: a start is recorded, and it succeeds when the
// program file exists.
KemResult KEM_CALL DesktopAgent::StartProgram(const char* path, const char* argument, int32_t* started) {
  if (!path || !argument || !started) return kHostFailure;
  uint32_t attributes = 0;
  *started = platform::GetAttributes(path, &attributes) && (attributes & platform::kAttrFolder) == 0 ? 1 : 0;
  // The argument text is kept whole as the only item of the list, blanks included.
  Value args = Value::NewList();
  args.items().push_back(Value::String(argument));
  world_.Record(MakeEvent("launch", {Value::String(path), args}));
  return kKemOk;
}

// --- Registration ---

namespace {

// One entry of a Register call: each Put becomes a record of the
// dictionary. It frees itself at its last Release.
class RegistryEntry final : public Transient<IKemRegistryEntry> {
 public:
  // The ids are copied, but the dictionary is only pointed to, so it must outlive the entry.
  RegistryEntry(RegistryDictionary* dictionary, const KemGuid& classId, const KemGuid& iid)
      : dictionary_(dictionary), classId_(classId), iid_(iid) {}

  KemResult KEM_CALL Put(int32_t type, const void* data, uint32_t size, const char* key) override {
    // The value starts out as the default and stays so for null data, or for an unlisted type
    // whose size is not 4. The record is added in those cases too.
    RegistryPutRecord put{classId_, iid_, key ? key : "", type, size, Value()};
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes) {
      switch (type) {
        case kKemPutBoolean:
          put.value = Value::Integer(bytes[0]);
          break;
        case kKemPutText:
          // Read up to its terminating zero; `size` is recorded but does not limit the text.
          put.value = Value::String(static_cast<const char*>(data));
          break;
        case kKemPutInteger: {
          int32_t n;
          // Copied byte by byte because the module's data need not be aligned for an integer.
          std::memcpy(&n, bytes, sizeof n);
          put.value = Value::Integer(n);
          break;
        }
        default:
          // Type 8 and any other four bytes of data: an integer.
          if (size == 4) {
            int32_t n;
            std::memcpy(&n, bytes, sizeof n);
            put.value = Value::Integer(n);
          }
          break;
      }
    }
    dictionary_->puts.push_back(std::move(put));
    return kKemOk;
  }

 private:
  RegistryDictionary* dictionary_;
  KemGuid classId_;
  KemGuid iid_;
};

}  // namespace

RegistryCache::RegistryCache() : Service(IID_IKemUnknown) {}

// The dictionary comes as a bare pointer and is cast unchecked, so it must be a
// RegistryDictionary. The caller owns the new entry and frees it by releasing it.
KemResult KEM_CALL RegistryCache::AddEntry(void* dictionary, const KemGuid* classId, const KemGuid* iid,
                                           IKemRegistryEntry** out) {
  if (!out) return kHostFailure;
  *out = nullptr;
  if (!dictionary || !classId || !iid) return kHostFailure;
  *out = new RegistryEntry(static_cast<RegistryDictionary*>(dictionary), *classId, *iid);
  return kKemOk;
}

// --- All of them ---

Services::Services(Host& host)
    : allocator(host.world),
      player(host),
      hostInfo(host.world),
      titleMachine(host.world),
      notifications(host),
      desktopAgent(host.world),
      cast(std::make_unique<CastServices>(host.world)),
      media(std::make_unique<MediaServices>(*cast, handles)),
      palettes(std::make_unique<PaletteServices>(handles)),
      dialogs(host.world, desktopAgent.windows) {
  // The dialogs are built with the agent's windows, so the agent can be pointed at them only here,
  // once both exist.
  desktopAgent.dialogs = &dialogs;
}

// Defined here because deleting what the unique_ptr members hold needs the complete classes, whose
// headers are included above.
Services::~Services() = default;

// An unknown id gives null and kKemNoInterface. A new service can be reached by modules this way
// only after it has a line in this chain; the block allocator has none.
KemResult Services::Query(const KemGuid* iid, void** out) {
  if (!out) return kKemNoInterface;
  *out = nullptr;
  if (!iid) return kKemNoInterface;
  void* found = nullptr;
  if (*iid == IID_IKemTypeServices) found = types.Give();
  else if (*iid == IID_IKemScriptValues) found = scriptValues.Give();
  else if (*iid == IID_IKemListServices) found = lists.Give();
  else if (*iid == IID_IKemPlayerServices) found = player.Give();
  else if (*iid == IID_IKemHostInfo) found = hostInfo.Give();
  else if (*iid == IID_IKemHandleServices) found = handles.Give();
  else if (*iid == IID_IKemTitleMachine) found = titleMachine.Give();
  else if (*iid == IID_IKemNotificationRegistry) found = notifications.Give();
  else if (*iid == IID_IKemDesktopAgent) found = desktopAgent.Give();
  else if (*iid == IID_IKemCastServices) found = cast->Give();
  else if (*iid == IID_IKemMediaServices) found = media->Give();
  else if (*iid == IID_IKemPaletteServices) found = palettes->Give();
  else if (*iid == IID_IKemDialogs) found = dialogs.Give();
  if (!found) return kKemNoInterface;
  *out = found;
  return kKemOk;
}

}  // namespace kemhost
