/*
 * Keeps the registered Verbol handlers in the module's map and calls them by name. A registration
 * stores an index for its movie, not a movie reference, so each firing asks the player for the
 * movie again and gives it back afterwards. The firing functions find the entry, log it, build the
 * data value if there is one and pass both to Call. The map owns the entries, and each entry owns
 * its two host values until it is destroyed.
 */
#include "vaultkeep/script/callbacks.h"

#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/saving/glue.h"
#include "vaultkeep/script/machine_log.h"
#include "vaultkeep/script/module_state.h"

namespace vk {
namespace {

constexpr int32_t kMovieIdentity = 29;

IKemTypeServices* Types() { return Module().interfaces ? Module().interfaces->types : nullptr; }

void CopyValue(const KemValue& from, KemValue* to) {
  if (IKemTypeServices* types = Types()) types->ValueCopy(&from, to);
}

void ReleaseValue(KemValue* value) {
  if (IKemTypeServices* types = Types()) types->ValueRelease(value);
}

void DeleteCallback(uintptr_t word) { delete reinterpret_cast<TVerbolCallback*>(word); }

// The map stores the pointer as a plain word, and a missing name reads as null. The map still owns
// what this returns, so a caller must not delete it, nor touch it after a handler has run, since
// that handler may have unregistered it.
TVerbolCallback* Find(const char* name) {
  TMap* callbacks = Module().callbacks;
  return callbacks ? reinterpret_cast<TVerbolCallback*>(callbacks->Find(name)) : nullptr;
}

bool IdentityOf(IKemTitleMachine* titleMachine, IKemMovie* movie, uintptr_t* identity) {
  return titleMachine->GetMovieWord(movie, kMovieIdentity, identity) == kKemOk;
}

// Calls the callback's handler in its movie with the script object and, when
// given, the data value.
void Call(TVerbolCallback& callback, const KemValue* data) {
  TKemInterfaces* interfaces = Module().interfaces;
  if (!interfaces || !interfaces->player || !interfaces->scriptValues) return;
  IKemMovie* movie = nullptr;
  if (interfaces->player->GetMovieAt(callback.movieIndex, &movie) != kKemOk || !movie) return;
  KemSymbol handler = 0;
  if (interfaces->scriptValues->ValueToSymbol(&callback.handler, &handler) == kKemOk) {
    // The handler may unregister its own callback while it runs: the
    // script object it gets is a reference of its own.
    KemValue args[2] = {KemValue{}, data ? *data : KemValue{}};
    CopyValue(callback.scriptObject, &args[0]);
    movie->CallHandler(handler, data ? 2 : 1, args, nullptr);
    // Only the first argument was copied here. The data argument is a plain struct copy of the
    // caller's value, so releasing it here as well would release it twice: the firing function
    // does that.
    ReleaseValue(&args[0]);
  }
  movie->Release();
}

// Tells the glue's object of movie 1 whom to tell when a stream opens.
void SetOpenStreamCallback(IKemOpenStreamCallback* callback) {
  TKemInterfaces* interfaces = Module().interfaces;
  if (!interfaces) return;
  IKemGlueMovie* movie = GlueGetMovieObject(interfaces->player, interfaces->types, 1);
  if (!movie) return;
  movie->SetOpenStreamCallback(callback);
  movie->Release();
}

}  // namespace

TVerbolCallback::TVerbolCallback(const KemValue& object, const KemValue& handlerValue, int32_t index,
                                 const TString& callbackName)
    : movieIndex(index), name(callbackName) {
  // These copies keep the values usable after the registering call has ended; the destructor gives
  // them back.
  CopyValue(object, &scriptObject);
  CopyValue(handlerValue, &handler);
}

// Releasing needs the type services in Module().interfaces and does nothing without them, so the
// callbacks map has to be destroyed while they are still set.
TVerbolCallback::~TVerbolCallback() {
  ReleaseValue(&scriptObject);
  ReleaseValue(&handler);
}

TMap* NewCallbacksMap() { return new TMap(&DeleteCallback); }

// Movies are matched by an identity word, not by interface pointer. The word is a plain number, so
// the active movie can be released before the search starts. If the active movie is third of four,
// the loop returns 3; a movie whose word can't be read is passed over.
int32_t ActiveMovieIndex() {
  TKemInterfaces* interfaces = Module().interfaces;
  if (!interfaces || !interfaces->player || !interfaces->titleMachine) return -1;
  IKemPlayerServices* player = interfaces->player;
  IKemMovie* active = nullptr;
  if (player->GetActiveMovie(&active) != kKemOk || !active) return -1;
  uintptr_t wanted = 0;
  const bool known = IdentityOf(interfaces->titleMachine, active, &wanted);
  active->Release();
  if (!known) return -1;
  // Starting from 0 makes a count that is never filled in end in -1.
  int32_t count = 0;
  player->GetMovieCount(&count);
  for (int32_t i = 1; i <= count; ++i) {
    IKemMovie* movie = nullptr;
    if (player->GetMovieAt(i, &movie) != kKemOk || !movie) continue;
    uintptr_t identity = 0;
    const bool same = IdentityOf(interfaces->titleMachine, movie, &identity) && identity == wanted;
    movie->Release();
    if (same) return i;
  }
  return -1;
}

void FireCallback(const char* name) {
  TVerbolCallback* callback = Find(name);
  if (!callback) return;
  LogCallback(name);
  Call(*callback, nullptr);
}

void FireCallback(const char* name, const TDataValueMap& data) {
  TVerbolCallback* callback = Find(name);
  if (!callback) return;
  LogCallback(name);
  LogMapArgument(data);
  TTypeUtils types(Module().interfaces);
  KemValue value{};
  types.MakePropList(data, &value);
  Call(*callback, &value);
  // The property list belongs to this function, so it is released only once the handler has
  // returned.
  types.Release(&value);
}

void FireCallbackWithList(const char* name, const TMap& maps) {
  TVerbolCallback* callback = Find(name);
  if (!callback) return;
  LogCallback(name);
  LogMapListArgument(maps);
  TTypeUtils types(Module().interfaces);
  KemValue value{};
  types.MakeListOfMaps(maps, &value);
  Call(*callback, &value);
  types.Release(&value);
}

void RegisterCallback(KemCallRecord* call, VaultkeepInstance* instance) {
  TTypeUtils types(Module().interfaces);
  const TString name = types.ArgSymbolName(*call, 1);
  LogCall("RegisterCallback");
  LogStringArgument(name.Text());
  TMap* callbacks = Module().callbacks;
  // The code below reads args[1] and args[2], so fewer than three arguments register nothing,
  // though the call is already in the log.
  if (!callbacks || call->argCount < 3) return;
  auto* callback = new TVerbolCallback(call->args[1], call->args[2], ActiveMovieIndex(), name);
  // Set takes ownership when it succeeds. When it returns false the map did not keep the new
  // entry, and it has to be deleted here or it would leak.
  if (!callbacks->Set(name, reinterpret_cast<uintptr_t>(callback))) delete callback;
  if (name == "openstream") SetOpenStreamCallback(instance->openStreamCallback);
}

void UnregisterCallback(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  const TString name = types.ArgSymbolName(*call, 1);
  LogCall("UnregisterCallback");
  LogStringArgument(name.Text());
  // The glue is told to stop before the entry is removed, and this happens even if no callback was
  // registered under the name.
  if (name == "openstream") SetOpenStreamCallback(nullptr);
  if (TMap* callbacks = Module().callbacks) callbacks->Remove(name);
}

}  // namespace vk
