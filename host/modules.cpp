/*
 * Loads native modules, creates instances of their classes and routes script calls into them. Load
 * finds the library and its exports, and LoadInto then reads the class rows, runs registration,
 * parses the method table and creates the scripting instances, one of which becomes the module's
 * global instance. Later calls resolve a name to a method index and end in Invoke. Calls into
 * module code run under a Scope that marks the module as current and restores the previous one, so
 * nested calls unwind correctly. Errors noted meanwhile wait in world.pendingError until
 * RaisePendingError throws them. Teardown undoes everything, freeing the library last.
 */
#include "host/modules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "host/network.h"
#include "host/script_error.h"
#include "platform/library.h"

namespace kemhost {
namespace {

// Ten characters and the terminator fit the buffer; a result of 1 reads "0x00000001".
std::string Hex(KemResult r) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(r));
  return buffer;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// An all-zero id in both columns marks the closing row of the class information.
bool IsZero(const KemGuid& id) {
  static const KemGuid kZero = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  return id == kZero;
}

// The longest class information array kemhost reads before it decides the
// closing row is missing.
constexpr size_t kMaxClassRows = 4096;

}  // namespace

// Works line by line; for "+get object me, string key -- note" the comment goes first, then the
// mark '+', leaving the name "get" and the parameters "object me" and "string key". An empty text
// gives an empty table.
std::vector<ScriptMethod> ParseMethodTable(const std::string& text) {
  std::vector<ScriptMethod> methods;
  size_t start = 0;
  bool header = true;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // The first line is dropped whatever it holds, even when it is blank.
    if (header) {
      header = false;
      continue;
    }
    const size_t comment = line.find("--");
    if (comment != std::string::npos) line.erase(comment);
    line = Trim(line);
    if (line.empty()) continue;
    ScriptMethod method;
    if (line[0] == '*' || line[0] == '+') {
      method.mark = line[0];
      // Trimmed again, so blanks between the mark and the name are allowed.
      line = Trim(line.substr(1));
    }
    size_t nameEnd = 0;
    while (nameEnd < line.size() && line[nameEnd] != ' ' && line[nameEnd] != '\t') ++nameEnd;
    method.name = line.substr(0, nameEnd);
    // A line holding only a mark has no name and takes no index.
    if (method.name.empty()) continue;
    const std::string rest = Trim(line.substr(nameEnd));
    if (rest == "*") {
      method.anyArguments = true;
    } else if (!rest.empty()) {
      size_t from = 0;
      for (;;) {
        const size_t comma = rest.find(',', from);
        method.parameters.push_back(Trim(rest.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
    }
    // The index is the position among the methods kept so far, so blank and comment lines do not
    // shift it. Invoke passes this number to the module, so it must follow the table's order
    // exactly.
    method.index = static_cast<int32_t>(methods.size());
    methods.push_back(std::move(method));
    if (end == text.size()) break;
  }
  return methods;
}

// --- The instance's own objects ---

KemResult KEM_CALL InstanceSelf::QueryInterface(const KemGuid* iid, void** out) {
  if (!out) return kKemNoInterface;
  *out = nullptr;
  if (!iid) return kKemNoInterface;
  // The instance's own identity is answered here, without asking the module: the pointer is the
  // address of this object, which DestroyInstanceOf later compares against.
  if (*iid == IID_IKemUnknown) {
    *out = static_cast<IKemUnknown*>(this);
    AddRef();
    return kKemOk;
  }
  ModuleLoader::Scope scope(host_.modules, &instance_.module);
  const KemResult r = instance_.module.getInterface(instance_.record, &instance_.classId, iid, out);
  // Clears whatever the module may have written, so a caller sees null after any failure.
  if (r != kKemOk) *out = nullptr;
  return r;
}

// Tries the callback itself, then the two optional services, then the services shared by all
// instances.
KemResult KEM_CALL InstanceCallback::QueryInterface(const KemGuid* iid, void** out) {
  if (!out) return kKemNoInterface;
  if (iid && (*iid == IID_IKemHostCallback || *iid == IID_IKemUnknown)) {
    *out = static_cast<IKemHostCallback*>(this);
    AddRef();
    return kKemOk;
  }
  // A glue that is not offered is refused here and does not fall through to the shared services;
  // the event service below follows the same rule.
  if (iid && *iid == IID_IKemGlue) {
    *out = host_.glue.offered ? host_.glue.Give() : nullptr;
    return *out ? kKemOk : kKemNoInterface;
  }
  if (iid && *iid == IID_IKemAbEventService) {
    *out = host_.stage.eventService.offered ? host_.stage.eventService.Give() : nullptr;
    return *out ? kKemOk : kKemNoInterface;
  }
  return host_.services.Query(iid, out);
}

// Passes the calling instance's module along, so that its own classes are preferred over those of
// other modules.
KemResult KEM_CALL InstanceCallback::CreateInstance(const KemGuid* classId, const KemGuid* iid, void** out) {
  return host_.modules.CreateInstanceFor(classId, iid, out, &instance_.module);
}

// No resources are switched: the saved value is null and RestoreResources has nothing to put back.
// Both report success so that a module can call them as a pair.
KemResult KEM_CALL InstanceCallback::UseModuleResources(void*, void** saved) {
  if (saved) *saved = nullptr;
  return kKemOk;
}

KemResult KEM_CALL InstanceCallback::RestoreResources(void*) { return kKemOk; }

// --- Modules ---

bool Module::HasClass(const KemGuid& classId) const {
  for (const ClassInfoEntry& row : classes) {
    if (row.classId == classId) return true;
  }
  return false;
}

// Ignores case; when the table lists a name twice, the earlier line wins.
const ScriptMethod* Module::FindMethod(const std::string& methodName) const {
  for (const ScriptMethod& m : methods) {
    if (EqualNoCase(m.name, methodName)) return &m;
  }
  return nullptr;
}

ModuleLoader::ModuleLoader(Host& host) : host_(host) {}

ModuleLoader::~ModuleLoader() { UnloadAll(); }

Module* ModuleLoader::Find(const std::string& name) {
  for (auto& m : modules_) {
    if (EqualNoCase(m->name, name)) return m.get();
  }
  return nullptr;
}

Module& ModuleLoader::Require(const std::string& name) {
  Module* m = Find(name);
  if (!m) throw ScriptError("the module \"" + name + "\" is not loaded");
  return *m;
}

// The text is swapped out before the throw, so each noted error is raised once and cannot surface
// again in a later, unrelated call.
void ModuleLoader::RaisePendingError() {
  if (host_.world.pendingError.empty()) return;
  std::string message;
  message.swap(host_.world.pendingError);
  throw ScriptError(message);
}

// Loading a name that is already listed, in whatever case, does nothing. A failure at any stage
// leaves the module unlisted and its library freed.
void ModuleLoader::Load(const std::string& name) {
  if (Find(name)) return;
  auto owned = std::make_unique<Module>();
  owned->name = name;
  std::string tried;
  for (const std::string& folder : folders_) {
    // Nothing is put between folder and name, so each folder must bring its own separator: "mods/"
    // and "x" give "mods/x.m32".
    const std::string path = folder + name + ".m32";
    owned->library = platform::LoadNativeLibrary(path);
    if (owned->library) break;
    tried += (tried.empty() ? "" : ", ") + path;
  }
  if (!owned->library) throw ScriptError("the module \"" + name + "\" does not load (tried " + tried + ")");

  void* symbols[5] = {};
  const char* names[5] = {"DllGetClassForm", "DllGetClassInfo", "DllGetInterface", "DllGetClassObject",
                          "DllCanUnloadNow"};
  // All five exports are required. The module is not listed yet at this point, so a missing one
  // only needs the library freed.
  for (int i = 0; i < 5; ++i) {
    symbols[i] = platform::GetSymbol(owned->library, names[i]);
    if (!symbols[i]) {
      platform::FreeLibrary(owned->library);
      throw ScriptError("the module \"" + name + "\" does not export " + names[i]);
    }
  }
  owned->getClassForm = reinterpret_cast<GetClassFormFn>(symbols[0]);
  owned->getClassInfo = reinterpret_cast<GetClassInfoFn>(symbols[1]);
  owned->getInterface = reinterpret_cast<GetInterfaceFn>(symbols[2]);
  owned->getClassObject = reinterpret_cast<GetClassObjectFn>(symbols[3]);
  owned->canUnloadNow = reinterpret_cast<CanUnloadNowFn>(symbols[4]);

  // Listed before registration, so the module's own CreateInstance calls
  // find its classes.
  Module& module = *owned;
  modules_.push_back(std::move(owned));
  try {
    LoadInto(module);
  } catch (...) {
    // Registration may already have created instances, so the full teardown runs before the module
    // leaves the list.
    Teardown(module);
    for (auto it = modules_.begin(); it != modules_.end(); ++it) {
      if (it->get() == &module) {
        modules_.erase(it);
        break;
      }
    }
    // The exception being rethrown is the one to report; an error noted during the failed load
    // must not appear at the next call.
    host_.world.pendingError.clear();
    throw;
  }
}

// Runs the load stages in order: class rows, registration, method table, scripting instances. The
// table comes from what registration stored, and the choice of global instance depends on which
// class stored it. On a throw, Load cleans up whatever was made so far.
void ModuleLoader::LoadInto(Module& module) {
  const std::string& name = module.name;
  kem::ClassInfoRow* rows = nullptr;
  KemResult r;
  {
    Scope scope(*this, &module);
    r = module.getClassInfo(&host_.services.allocator, &rows);
  }
  if (r != kKemOk || !rows) throw ScriptError("DllGetClassInfo of \"" + name + "\" failed with " + Hex(r));
  // Rows are read only inside the block the module allocated.
  const size_t rowsInBlock = host_.services.allocator.SizeOf(rows) / sizeof(kem::ClassInfoRow);
  // Both limits are checked before the row is read. With room for 3 rows and no closing row, i
  // reaches 3 and the load fails without touching memory past the block.
  for (size_t i = 0;; ++i) {
    if (i == kMaxClassRows || i >= rowsInBlock) {
      host_.services.allocator.Free(rows);
      throw ScriptError("the class information of \"" + name + "\" has no closing row");
    }
    const kem::ClassInfoRow& row = rows[i];
    // Both ids must be zero to end the list; a row with just one zero id is kept as an ordinary
    // row.
    if (IsZero(row.classId) && IsZero(row.interfaceId)) break;
    module.classes.push_back(ClassInfoEntry{row.classId, row.classVersion, row.interfaceId, row.interfaceVersion});
  }
  // The module obtained the block from the host's allocator, so it goes back there, after the rows
  // have been copied.
  host_.services.allocator.Free(rows);

  // Lists the classes that offer an interface, each once and in row order, so a repeated row does
  // not lead to a second instance.
  auto classesWith = [&](const KemGuid& iid) {
    std::vector<KemGuid> found;
    for (const ClassInfoEntry& row : module.classes) {
      if (row.interfaceId != iid) continue;
      bool seen = false;
      for (const KemGuid& id : found) seen = seen || id == row.classId;
      if (!seen) found.push_back(row.classId);
    }
    return found;
  };

  // Each registering class gets a temporary instance that lives only for its Register call. The
  // values it puts collect in module.registry.
  for (const KemGuid& classId : classesWith(IID_IKemRegister)) {
    Instance* instance = MakeInstance(module, classId, &r);
    if (!instance) {
      throw ScriptError("creating the registration instance " + FormatGuid(classId) + " of \"" + name +
                        "\" failed with " + Hex(r));
    }
    IKemRegister* registrar = nullptr;
    {
      Scope scope(*this, &module);
      r = module.getInterface(instance->record, &classId, &IID_IKemRegister, reinterpret_cast<void**>(&registrar));
    }
    if (r != kKemOk || !registrar) {
      DestroyInstance(module, instance);
      throw ScriptError("DllGetInterface for IKemRegister of \"" + name + "\" failed with " + Hex(r));
    }
    {
      Scope scope(*this, &module);
      r = registrar->Register(&host_.services.registryCache, &module.registry);
      // Released while the instance still exists, since the interface belongs to the record that
      // DestroyInstance frees next.
      registrar->Release();
    }
    DestroyInstance(module, instance);
    // Raised before the result is checked, so the more specific noted message takes precedence
    // over the bare result code.
    RaisePendingError();
    if (r != kKemOk) throw ScriptError("Register of \"" + name + "\" failed with " + Hex(r));
  }

  KemGuid scriptClass{};
  bool haveScriptClass = false;
  // The first text value under msgTable is used, and its class is remembered as the script class.
  // Without one the table text stays empty and the module has no methods.
  for (const RegistryPutRecord& put : module.registry.puts) {
    if (put.type == kKemPutText && EqualNoCase(put.key, "msgTable")) {
      module.hasMethodTable = true;
      module.methodTable = put.value.text();
      scriptClass = put.classId;
      haveScriptClass = true;
      break;
    }
  }
  module.methods = ParseMethodTable(module.methodTable);

  for (const KemGuid& classId : classesWith(IID_IKemHmXScript)) {
    Instance* instance = MakeInstance(module, classId, &r);
    if (!instance) {
      RaisePendingError();
      throw ScriptError("creating the scripting instance " + FormatGuid(classId) + " of \"" + name +
                        "\" failed with " + Hex(r));
    }
    IKemHmXScript* script = nullptr;
    {
      Scope scope(*this, &module);
      r = module.getInterface(instance->record, &classId, &IID_IKemHmXScript, reinterpret_cast<void**>(&script));
    }
    RaisePendingError();
    if (r != kKemOk || !script) {
      throw ScriptError("DllGetInterface for IKemHmXScript of \"" + name + "\" failed with " + Hex(r));
    }
    instance->script = script;
    // The first scripting class becomes global, until the class that stored the method table
    // replaces it. With classes A and B and the table stored by B, A is chosen first and B takes
    // over.
    if (!module.global || (haveScriptClass && classId == scriptClass)) module.global = instance;
  }
}

// Asks the module for the record's size and procedures, allocates the record, fills the header and
// runs create. Returns null on failure with the reason in result. The module owns the instance;
// the returned pointer is valid until DestroyInstance or Teardown removes it.
Instance* ModuleLoader::MakeInstance(Module& module, const KemGuid& classId, KemResult* result) {
  uint32_t size = 0;
  KemCreateProc create = nullptr;
  KemDestroyProc destroy = nullptr;
  KemResult r;
  {
    Scope scope(*this, &module);
    r = module.getClassForm(&classId, &size, &create, &destroy);
  }
  if (r != kKemOk) {
    *result = r;
    return nullptr;
  }
  // The header is written below whatever size the module asked for, so the record is never smaller
  // than the header.
  if (size < sizeof(KemInstanceHeader)) size = sizeof(KemInstanceHeader);

  auto owned = std::make_unique<Instance>(host_, module, classId);
  Instance* instance = owned.get();
  // kemhost's own allocation, not counted by `failalloc`.
  instance->record = std::calloc(size, 1);
  if (!instance->record) {
    *result = kKemOutOfMemory;
    return nullptr;
  }
  KemInstanceHeader* header = KemHeaderOf(instance->record);
  // Filled before create runs, because the module's code reaches the host through these words.
  header->self = &instance->self;
  header->hostWord1 = instance;
  header->callback = &instance->callback;
  header->allocator = &host_.services.allocator;
  header->hostWord4 = nullptr;
  header->hostWord5 = nullptr;
  instance->destroy = destroy;
  auto handle = std::make_shared<InstanceHandle>();
  handle->moduleName = module.name;
  // Counted per lower-case module name and kept in the loader, so numbers go on after a reload: if
  // "Foo" made 1 and 2 before being unloaded, "foo" continues with 3.
  handle->number = ++instanceCounters_[Lower(module.name)];
  handle->live = instance;
  instance->handle = handle;
  // Listed before create runs, so the record has an owner even when create fails.
  module.instances.push_back(std::move(owned));

  r = kKemOk;
  // A module may give no create procedure; the instance then counts as created.
  if (create) {
    Scope scope(*this, &module);
    r = create(instance->record);
  }
  *result = r;
  if (r != kKemOk) return nullptr;  // the record stays, undestroyed, until the module goes
  instance->created = true;
  return instance;
}

// Runs the destroy procedure only if create succeeded, then frees the record and removes the
// instance from its module. The instance pointer is invalid afterwards.
void ModuleLoader::DestroyInstance(Module& module, Instance* instance) {
  if (instance->created && instance->destroy) {
    Scope scope(*this, &module);
    instance->destroy(instance->record);
  }
  instance->created = false;
  std::free(instance->record);
  instance->record = nullptr;
  // Script values share the handle and can outlive the instance; a null live pointer tells them
  // that it is gone.
  instance->handle->live = nullptr;
  for (auto it = module.instances.begin(); it != module.instances.end(); ++it) {
    if (it->get() == instance) {
      module.instances.erase(it);
      break;
    }
  }
}

void ModuleLoader::DestroyInstanceOf(Module& module, const IKemUnknown* self) {
  for (auto& instance : module.instances) {
    if (&instance->self == self) {
      DestroyInstance(module, instance.get());
      // Must return at once, because the erase has invalidated the loop's iterator and the
      // reference to the instance.
      return;
    }
  }
}

// Gives back the interfaces kemhost holds but keeps the instances and the library. Invoke refuses
// an instance whose script pointer has been cleared.
void ModuleLoader::ReleaseInterfaces(Module& module) {
  Scope scope(*this, &module);
  for (auto& instance : module.instances) KemReleaseAndClear(instance->script);
  for (IKemUnknown* held : module.held) held->Release();
  module.held.clear();
}

// The order matters: interface releases and destroy procedures run the module's code, so they come
// first, while the records and the library are still there.
void ModuleLoader::Teardown(Module& module) {
  host_.stage.ForgetModule(module);
  ReleaseInterfaces(module);
  // Destroyed newest first, then every record freed.
  for (auto it = module.instances.rbegin(); it != module.instances.rend(); ++it) {
    Instance& instance = **it;
    if (instance.created && instance.destroy) {
      Scope scope(*this, &module);
      instance.destroy(instance.record);
    }
    instance.created = false;
  }
  // Freed in a second pass, so that while any destroy procedure runs, the records of the other
  // instances still exist.
  for (auto& instance : module.instances) {
    std::free(instance->record);
    instance->record = nullptr;
    instance->handle->live = nullptr;
  }
  module.instances.clear();
  module.global = nullptr;
  // Clients the destroy procedures left registered go with the module's code.
  host_.services.notifications.ForgetOwner(&module);
  host_.glue.ForgetOpenStreamCallbacks();
  // Providers point into the library that is going.
  host_.services.titleMachine.providers = KemTitleMachineProviders{};
  // Last, since the steps above may still call into the library.
  if (module.library) platform::FreeLibrary(module.library);
  module.library = nullptr;
}

void ModuleLoader::Unload(const std::string& name) {
  Module& module = Require(name);
  Teardown(module);
  for (auto it = modules_.begin(); it != modules_.end(); ++it) {
    if (it->get() == &module) {
      modules_.erase(it);
      break;
    }
  }
  // Raised after the module has left the list, so it is unloaded even when this throws.
  RaisePendingError();
}

// Goes from the newest module to the oldest. A module stays listed during its own teardown and is
// removed afterwards.
void ModuleLoader::UnloadAll() {
  while (!modules_.empty()) {
    Teardown(*modules_.back());
    modules_.pop_back();
  }
}

// The module stays loaded and listed, but calls to its instances now fail and New refuses to make
// more.
void ModuleLoader::Release(const std::string& name) {
  Module& module = Require(name);
  ReleaseInterfaces(module);
  module.released = true;
  RaisePendingError();
}

// --- Calls ---

Value ModuleLoader::Invoke(Instance& instance, int32_t index, std::vector<Value>& args) {
  if (!instance.script) throw ScriptError("the interfaces of \"" + instance.module.name + "\" were released");
  std::vector<KemValue> values;
  values.reserve(args.size());
  for (const Value& a : args) values.push_back(a.ToKem());
  // The record points straight into values, which therefore must not grow or go away until the
  // call has returned.
  KemCallRecord call{index, KemValue{0, 0, 0}, static_cast<int32_t>(values.size()),
                     values.empty() ? nullptr : values.data()};
  KemResult r;
  {
    Scope scope(*this, &instance.module);
    r = instance.script->Call(&call);
  }
  // The converted arguments are released and the result is taken over before a pending error can
  // throw, so neither step is skipped.
  for (KemValue& v : values) Value::ReleaseKem(&v);
  Value result = Value::Adopt(call.result);
  RaisePendingError();
  if (r != kKemOk) return Value();
  return result;
}

// An instance passed as first argument decides first: if two modules both have an instance method
// "close", the instance's own module answers, even when the other was loaded earlier. Otherwise
// the first module in load order that knows the name decides, and the search goes no further.
bool ModuleLoader::CallByName(const std::string& name, std::vector<Value>& args, Value* result) {
  // A method of the instance given first, in that instance's own module.
  Instance* given = nullptr;
  if (!args.empty() && args[0].kind() == Kind::kInstance) {
    // Null when the instance has been destroyed; the value then keeps only its handle, which is
    // reported further down.
    given = static_cast<Instance*>(args[0].instance()->live);
    if (given) {
      const ScriptMethod* m = given->module.FindMethod(name);
      if (m && m->mark == ' ') {
        *result = Invoke(*given, m->index, args);
        return true;
      }
    }
  }
  for (auto& module : modules_) {
    const ScriptMethod* m = module->FindMethod(name);
    if (!m) continue;
    // Methods marked '*' or '+' run on the global instance and need no instance argument.
    if (m->mark != ' ') {
      if (!module->global) throw ScriptError("\"" + module->name + "\" has no scripting instance");
      *result = Invoke(*module->global, m->index, args);
      return true;
    }
    if (!args.empty() && args[0].kind() == Kind::kInstance && !given) {
      throw ScriptError("the first argument of " + m->name + ", " + Literal(args[0]) + ", no longer exists");
    }
    if (!given || &given->module != module.get()) {
      throw ScriptError(m->name + " needs an instance of " + module->name + " as its first argument");
    }
    *result = Invoke(*given, m->index, args);
    return true;
  }
  return false;
}

ModuleLoader::GlobalCall ModuleLoader::CallGlobalHandler(const std::string& name, std::vector<Value>& args,
                                                         Value* result) {
  for (auto& module : modules_) {
    const ScriptMethod* m = module->FindMethod(name);
    // Unlike CallByName, a module that has the name under another mark is passed over, so a later
    // module can still answer.
    if (!m || m->mark != '*') continue;
    if (!module->global || !module->global->script) return GlobalCall::kFailed;
    try {
      *result = Invoke(*module->global, m->index, args);
    } catch (const ScriptError&) {
      return GlobalCall::kFailed;
    }
    return GlobalCall::kAnswered;
  }
  return GlobalCall::kNoHandler;
}

Value ModuleLoader::CallIndex(Module& module, int32_t index, std::vector<Value>& args) {
  if (!module.global) throw ScriptError("\"" + module.name + "\" has no scripting instance");
  return Invoke(*module.global, index, args);
}

// Creates a further instance of the global instance's class, fetches its scripting interface and
// calls method 0 with the new instance as sole argument.
Value ModuleLoader::New(Module& module) {
  if (!module.global) throw ScriptError("\"" + module.name + "\" has no scripting class");
  if (module.released) throw ScriptError("the interfaces of \"" + module.name + "\" were released");
  const KemGuid classId = module.global->classId;
  KemResult r;
  Instance* instance = MakeInstance(module, classId, &r);
  RaisePendingError();
  if (!instance) throw ScriptError("new: creating an instance of \"" + module.name + "\" failed with " + Hex(r));
  IKemHmXScript* script = nullptr;
  {
    Scope scope(*this, &module);
    r = module.getInterface(instance->record, &classId, &IID_IKemHmXScript, reinterpret_cast<void**>(&script));
  }
  if (r != kKemOk || !script) {
    throw ScriptError("new: DllGetInterface for IKemHmXScript of \"" + module.name + "\" failed with " + Hex(r));
  }
  instance->script = script;
  Value value = Value::Instance(instance->handle);
  std::vector<Value> args{value};
  // The result of method 0 is dropped and the new instance is returned instead, but an error it
  // raises still reaches the script.
  Invoke(*instance, 0, args);
  return value;
}

// Asks the module afresh rather than using the rows kept at load. Where LoadInto rejects a list
// without a closing row, this one ends at the block's edge and returns what it has.
Value ModuleLoader::ClassInfo(Module& module) {
  kem::ClassInfoRow* rows = nullptr;
  KemResult r;
  {
    Scope scope(*this, &module);
    r = module.getClassInfo(&host_.services.allocator, &rows);
  }
  if (r != kKemOk || !rows) return Value::Integer(r);
  Value list = Value::NewList();
  const size_t rowsInBlock = host_.services.allocator.SizeOf(rows) / sizeof(kem::ClassInfoRow);
  for (size_t i = 0; i < kMaxClassRows && i < rowsInBlock; ++i) {
    const kem::ClassInfoRow& row = rows[i];
    if (IsZero(row.classId) && IsZero(row.interfaceId)) break;
    Value entry = Value::NewList();
    entry.items().push_back(Value::String(FormatGuid(row.classId)));
    entry.items().push_back(Value::Integer(static_cast<int32_t>(row.classVersion)));
    entry.items().push_back(Value::String(FormatGuid(row.interfaceId)));
    entry.items().push_back(Value::Integer(static_cast<int32_t>(row.interfaceVersion)));
    list.items().push_back(std::move(entry));
  }
  host_.services.allocator.Free(rows);
  return list;
}

namespace {

KemResult KEM_CALL SentinelProc(void*) { return kKemOk; }

}  // namespace

// Presets the three outputs with recognisable values, so that afterwards it can tell whether the
// module wrote to any of them. If the module changes only the size, untouched is already 0.
Value ModuleLoader::ClassForm(Module& module, const KemGuid& classId) {
  const uint32_t kSizeSentinel = 0xA5A5A5A5u;
  uint32_t size = kSizeSentinel;
  KemCreateProc create = &SentinelProc;
  KemDestroyProc destroy = &SentinelProc;
  KemResult r;
  {
    Scope scope(*this, &module);
    r = module.getClassForm(&classId, &size, &create, &destroy);
  }
  const bool untouched = size == kSizeSentinel && create == &SentinelProc && destroy == &SentinelProc;
  Value list = Value::NewList();
  list.items().push_back(Value::Integer(r));
  // The size is reported only on success; on failure it may still be the preset value.
  list.items().push_back(Value::Integer(r == kKemOk ? static_cast<int32_t>(size) : 0));
  list.items().push_back(Value::Integer(untouched ? 1 : 0));
  return list;
}

// With a class, a new instance is made for the question, and it stays with the module until
// teardown. Without one, the global instance's record is used and the module receives a null
// class.
KemResult ModuleLoader::GetInterface(Module& module, const KemGuid* classId, const KemGuid& iid) {
  void* record = nullptr;
  if (classId) {
    KemResult r;
    Instance* instance = MakeInstance(module, *classId, &r);
    RaisePendingError();
    if (!instance) {
      throw ScriptError("getinterface: no instance of " + FormatGuid(*classId) + " could be made (" + Hex(r) + ")");
    }
    record = instance->record;
  } else {
    if (!module.global) throw ScriptError("\"" + module.name + "\" has no scripting instance");
    record = module.global->record;
  }
  void* out = nullptr;
  Scope scope(*this, &module);
  const KemResult r = module.getInterface(record, classId, &iid, &out);
  // Only the result code is wanted, so the interface is released at once, still inside the Scope
  // because Release is module code.
  if (r == kKemOk && out) static_cast<IKemUnknown*>(out)->Release();
  return r;
}

KemResult ModuleLoader::ClassObject(Module& module) {
  Scope scope(*this, &module);
  return module.getClassObject(nullptr, nullptr, nullptr);
}

KemResult ModuleLoader::CanUnload(Module& module) {
  Scope scope(*this, &module);
  return module.canUnloadNow();
}

void ModuleLoader::Hold(Module& module, const KemGuid& iid) {
  if (!module.global) throw ScriptError("\"" + module.name + "\" has no global instance");
  void* out = nullptr;
  // InstanceSelf opens its own Scope when it asks the module, so none is needed here.
  const KemResult r = module.global->self.QueryInterface(&iid, &out);
  if (r != kKemOk || !out) throw ScriptError("hold: " + FormatGuid(iid) + " of \"" + module.name + "\" gave " + Hex(r));
  // The reference is kept until Unhold, Release or the module's teardown gives it back.
  module.held.push_back(static_cast<IKemUnknown*>(out));
}

void ModuleLoader::Unhold(Module& module) {
  Scope scope(*this, &module);
  for (IKemUnknown* held : module.held) held->Release();
  module.held.clear();
}

// Each entry holds class, interface, key, type, size and value, in the order the module stored
// them.
Value ModuleLoader::RegistryList(const Module& module) const {
  Value list = Value::NewList();
  for (const RegistryPutRecord& put : module.registry.puts) {
    Value entry = Value::NewList();
    entry.items().push_back(Value::String(FormatGuid(put.classId)));
    entry.items().push_back(Value::String(FormatGuid(put.interfaceId)));
    entry.items().push_back(Value::String(put.key));
    entry.items().push_back(Value::Integer(put.type));
    entry.items().push_back(Value::Integer(static_cast<int32_t>(put.size)));
    entry.items().push_back(put.value);
    list.items().push_back(std::move(entry));
  }
  return list;
}

// Called from module code, so its own failures are returned as codes rather than thrown.
KemResult ModuleLoader::CreateInstanceFor(const KemGuid* classId, const KemGuid* iid, void** out, Module* caller) {
  if (!out) return kHostFailure;
  *out = nullptr;
  if (!classId || !iid) return kHostFailure;
  Module* target = caller && caller->HasClass(*classId) ? caller : nullptr;
  for (auto& m : modules_) {
    if (!target && m->HasClass(*classId)) target = m.get();
  }
  // The host's own download cache serves this class only when no loaded module offers it.
  if (!target && *classId == CLSID_KemDownloadCache) {
    return host_.world.network->cacheObject().QueryInterface(iid, out);
  }
  if (!target) return kKemNoClass;
  KemResult r;
  Instance* instance = MakeInstance(*target, *classId, &r);
  if (!instance) return r;
  // The caller's Scope is normally still open; this nested one makes the target current and gives
  // the mark back to the caller on return.
  Scope scope(*this, target);
  r = target->getInterface(instance->record, classId, iid, out);
  if (r != kKemOk) *out = nullptr;
  return r;
}

}  // namespace kemhost
