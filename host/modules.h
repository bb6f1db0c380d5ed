// Loading modules through their five exports, as a host does: the class
// information, registration, the method table, instances (kemhost
// allocates each record and fills its header) and calls into scripting
// instances through IKemHmXScript.
#ifndef HOST_MODULES_H
#define HOST_MODULES_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/kem_host.h"
#include "frame/kem_script.h"
#include "frame/module_entry.h"
#include "host/services.h"
#include "host/values.h"

namespace kemhost {

struct Host;
struct Module;
struct Instance;

// One line of a method table: mark '*' (global handler), '+' (handler on
// the modlet) or ' ' (instance method); its index counts every method line
// from 0.
struct ScriptMethod {
  std::string name;
  char mark = ' ';
  int32_t index = 0;
  bool anyArguments = false;  // a lone "*" for the parameters
  std::vector<std::string> parameters;  // "type name", as written
};

// The method table text: the first line ("modlet" and a name) is no method;
// "--" comments run to the end of the line; a line with nothing else is no
// method.
std::vector<ScriptMethod> ParseMethodTable(const std::string& text);

using GetClassFormFn = KemResult(KEM_CALL*)(const KemGuid*, uint32_t*, KemCreateProc*, KemDestroyProc*);
using GetClassInfoFn = KemResult(KEM_CALL*)(IKemBlockAllocator*, kem::ClassInfoRow**);
using GetInterfaceFn = KemResult(KEM_CALL*)(void*, const KemGuid*, const KemGuid*, void**);
using GetClassObjectFn = KemResult(KEM_CALL*)(void*, void*, void*);
using CanUnloadNowFn = KemResult(KEM_CALL*)();

// Word 0 of an instance's header: its own IKemUnknown. QueryInterface asks
// the module (DllGetInterface with the instance's class); AddRef and
// Release count the references to the instance, kemhost holding one.
class InstanceSelf : public IKemUnknown {
 public:
  InstanceSelf(Host& host, Instance& instance) : host_(host), instance_(instance) {}
  KemResult KEM_CALL QueryInterface(const KemGuid* iid, void** out) override;
  uint32_t KEM_CALL AddRef() override { return ++refs_; }
  uint32_t KEM_CALL Release() override { return refs_ > 0 ? --refs_ : 0; }

 private:
  Host& host_;
  Instance& instance_;
  uint32_t refs_ = 1;
};

// Word 2 of an instance's header: the host callback, one per instance.
class InstanceCallback : public IKemHostCallback {
 public:
  InstanceCallback(Host& host, Instance& instance) : host_(host), instance_(instance) {}
  KemResult KEM_CALL QueryInterface(const KemGuid* iid, void** out) override;
  uint32_t KEM_CALL AddRef() override { return ++refs_; }
  uint32_t KEM_CALL Release() override { return refs_ > 0 ? --refs_ : 0; }
  KemResult KEM_CALL CreateInstance(const KemGuid* classId, const KemGuid* iid, void** out) override;
  KemResult KEM_CALL UseModuleResources(void* module, void** saved) override;
  KemResult KEM_CALL RestoreResources(void* saved) override;

 private:
  Host& host_;
  Instance& instance_;
  uint32_t refs_ = 0;
};

struct Instance {
  Instance(Host& host, Module& owner, const KemGuid& cls) : module(owner), classId(cls), self(host, *this), callback(host, *this) {}

  Module& module;
  KemGuid classId;
  void* record = nullptr;
  KemDestroyProc destroy = nullptr;
  bool created = false;  // create succeeded, so destroy is due
  InstanceSelf self;
  InstanceCallback callback;
  IKemHmXScript* script = nullptr;  // held by kemhost for calls
  std::shared_ptr<InstanceHandle> handle;
};

struct ClassInfoEntry {
  KemGuid classId;
  uint32_t classVersion;
  KemGuid interfaceId;
  uint32_t interfaceVersion;
};

struct Module {
  std::string name;  // as the script wrote it in `load`
  void* library = nullptr;
  GetClassFormFn getClassForm = nullptr;
  GetClassInfoFn getClassInfo = nullptr;
  GetInterfaceFn getInterface = nullptr;
  GetClassObjectFn getClassObject = nullptr;
  CanUnloadNowFn canUnloadNow = nullptr;

  std::vector<ClassInfoEntry> classes;  // the rows read at load
  RegistryDictionary registry;
  bool hasMethodTable = false;
  std::string methodTable;
  std::vector<ScriptMethod> methods;

  std::vector<std::unique_ptr<Instance>> instances;
  Instance* global = nullptr;  // the scripting class's global instance
  std::vector<IKemUnknown*> held;  // `hold`
  bool released = false;

  bool HasClass(const KemGuid& classId) const;
  const ScriptMethod* FindMethod(const std::string& name) const;
};

class ModuleLoader {
 public:
  explicit ModuleLoader(Host& host);
  ~ModuleLoader();
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  // Folders `load` tries in order, each in the system's spelling and ending
  // in its separator.
  void SetFolders(std::vector<std::string> folders) { folders_ = std::move(folders); }
  // Where modules and the reference companions are looked for, in order.
  const std::vector<std::string>& folders() const { return folders_; }

  // The script's operations; each throws ScriptError when it cannot be
  // carried out.
  void Load(const std::string& name);
  void Unload(const std::string& name);
  void Release(const std::string& name);
  void UnloadAll();  // at the end of the run; reports nothing
  Module& Require(const std::string& name);

  // Calls the handler `name` of a loaded module; false when no module has it.
  bool CallByName(const std::string& name, std::vector<Value>& args, Value* result);
  // Calls the global handler `name` of a loaded module for a module (never
  // throwing into it): answered, failed (the module's interfaces are
  // released, or the call raised an error) or no module has it.
  enum class GlobalCall { kAnswered, kFailed, kNoHandler };
  GlobalCall CallGlobalHandler(const std::string& name, std::vector<Value>& args, Value* result);
  Value CallIndex(Module& module, int32_t index, std::vector<Value>& args);
  Value New(Module& module);
  Value ClassInfo(Module& module);                        // the rows, or the failure result
  Value ClassForm(Module& module, const KemGuid& classId);  // [result, size, untouched]
  KemResult GetInterface(Module& module, const KemGuid* classId, const KemGuid& iid);
  KemResult ClassObject(Module& module);
  KemResult CanUnload(Module& module);
  void Hold(Module& module, const KemGuid& iid);
  void Unhold(Module& module);
  Value RegistryList(const Module& module) const;

  // The host callback's CreateInstance: a class of the calling module
  // first, else of any loaded module.
  KemResult CreateInstanceFor(const KemGuid* classId, const KemGuid* iid, void** out, Module* caller);
  // Destroys the instance of `module` whose own IKemUnknown is `self` (the
  // host's sprite going); nothing when there is none.
  void DestroyInstanceOf(Module& module, const IKemUnknown* self);

  // The module whose code is running (null between calls).
  const void* Current() const { return current_; }
  // Throws the script error a host service noted while a module ran.
  void RaisePendingError();

  class Scope {
   public:
    Scope(ModuleLoader& loader, const void* module) : loader_(loader), saved_(loader.current_) {
      loader.current_ = module;
    }
    ~Scope() { loader_.current_ = saved_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ModuleLoader& loader_;
    const void* saved_;
  };

 private:
  Module* Find(const std::string& name);
  Instance* MakeInstance(Module& module, const KemGuid& classId, KemResult* result);
  void DestroyInstance(Module& module, Instance* instance);
  void ReleaseInterfaces(Module& module);
  void Teardown(Module& module);
  Value Invoke(Instance& instance, int32_t index, std::vector<Value>& args);
  void LoadInto(Module& module);

  Host& host_;
  std::vector<std::string> folders_;
  std::vector<std::unique_ptr<Module>> modules_;
  std::map<std::string, int32_t> instanceCounters_;  // by lower-case module name, for the whole run
  const void* current_ = nullptr;
};

}  // namespace kemhost

#endif  // HOST_MODULES_H
