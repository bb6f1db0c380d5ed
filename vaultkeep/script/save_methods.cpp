/*
 * Carries out the script's save calls. ColdSave and SaveSession build an action on the stack and
 * give it to RunSaveModule. The other four work on staged titles under the machine folder, which
 * is read from the registry anew on each call. The folder name that GetSaveMovieInfo answers as
 * "moviedir" is what the later calls take to name the same staged title. Lists for the script are
 * put together by PropListBuilder straight in the call's result.
 */
#include "vaultkeep/script/save_methods.h"

#include <string>
#include <vector>

#include "platform/ui.h"
#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/saving/cold_save.h"
#include "vaultkeep/saving/machine_save.h"
#include "vaultkeep/saving/save_application.h"
#include "vaultkeep/saving/save_module.h"
#include "vaultkeep/script/machine_environment.h"
#include "vaultkeep/script/machine_log.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/session.h"

namespace vk {
namespace {

// The machine folder as the registry gives it; empty while unknown.
TString SavingMachineFolder() {
  TString folder;
  // A failed lookup answers a fresh empty string, whatever the call may have left in the folder
  // variable.
  if (!GetMachineFolder(&folder)) return TString();
  return folder;
}

// A property list built entry by entry, in the order the entries are added.
class PropListBuilder {
 public:
  // Makes the list in `out` at once, so a builder that adds nothing still leaves an empty property
  // list there. Both `types` and `out` must outlive the builder, which keeps only a reference and
  // a pointer to them.
  PropListBuilder(const TTypeUtils& types, KemValue* out) : types_(types), out_(out) {
    TKemInterfaces* interfaces = Module().interfaces;
    lists_ = interfaces ? interfaces->lists : nullptr;
    // When the list cannot be made, the Add calls append nothing but still release their values.
    ready_ = lists_ && interfaces->types && lists_->NewPropList(out_) == kKemOk;
  }

  void AddText(const char* name, const TString& text) {
    KemValue value{};
    types_.MakeTextValue(text.Text(), &value);
    Add(name, &value);
  }
  void AddInteger(const char* name, int32_t n) {
    KemValue value{};
    types_.MakeIntegerValue(n, &value);
    Add(name, &value);
  }
  void AddTransfer(const char* name, const TFileTransfer& transfer) {
    KemValue value{};
    // The nested list is built in a local value by a second builder, then goes through Add like
    // any other value, so an entry reads name: [#from: ..., #to: ...].
    PropListBuilder inner(types_, &value);
    inner.AddText("from", transfer.from);
    inner.AddText("to", transfer.to);
    Add(name, &value);
  }

 private:
  // Takes over `value`: it is released here whether or not it was appended, so the callers above
  // must not release it again.
  void Add(const char* name, KemValue* value) {
    if (ready_) {
      KemValue key{};
      types_.MakeSymbolValue(name, &key);
      lists_->AppendProp(out_, &key, value);
      types_.Release(&key);
    }
    types_.Release(value);
  }

  const TTypeUtils& types_;
  KemValue* out_;
  IKemListServices* lists_ = nullptr;
  bool ready_ = false;
};

}  // namespace

void ColdSave(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  const TString text = types.ArgText(*call, 1);
  LogCall("ColdSave");
  LogStringArgument(text.Text());
  TDoColdSave action(text);
  RunSaveModule(action);
}

void SaveSession(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  const int32_t id = types.ArgInteger(*call, 1);
  LogCall("SaveSession");
  LogIntegerArgument(id);
  TSession* session = FindSession(id);
  // An id without a session ends here, after the call was logged but before the save module is
  // started.
  if (!session) return;
  TDoMachineSave action(session);
  RunSaveModule(action);
}

void GetSaveMovieInfo(KemCallRecord* call, VaultkeepInstance*) {
  LogCall("GetSaveMovieInfo");
  TTypeUtils types(Module().interfaces);
  const TString machineFolder = SavingMachineFolder();
  // Comes before the open below, which is handed the machine environment, and runs even when the
  // database is already open.
  MachineEnvironment().StartCategoriesOnly();
  ModuleState& module = Module();
  if (!module.database && machineFolder.Length() > 0) {
    // The opened database is kept in the module state, so later calls find it there and do not
    // open it again. With an unknown machine folder it stays null, and null is passed on to
    // TakeStagedTitle.
    module.database = OpenMachineDatabase(nullptr, machineFolder, MachineEnvironment());
  }
  TStagedTitleInfo info;
  const bool found = TakeStagedTitle(machineFolder, module.database, MachineEnvironment(), &info);
  // Made before the `found` test so that the script gets an empty property list, not an unset
  // result, when no title is staged.
  PropListBuilder answer(types, &call->result);
  if (!found) return;
  answer.AddText("moviedir", info.folderName);
  answer.AddText("kptitle", info.title);
  answer.AddInteger("kptotalsize", info.totalSize);
  answer.AddText("kpcategory", info.category);
  answer.AddInteger("download", 1);
  answer.AddTransfer("kppicon", info.picon);
  answer.AddTransfer("kppackage", info.package);
}

void GetDownloadList(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  const TString folderName = types.ArgText(*call, 1);
  LogCall("GetDownloadList");
  LogStringArgument(folderName.Text());
  const std::vector<TFileTransfer> missing =
      MissingDownloads(SavingMachineFolder(), folderName, MachineEnvironment());
  PropListBuilder answer(types, &call->result);
  for (size_t i = 0; i < missing.size(); ++i) {
    // Names count from 1 while the vector counts from 0: two missing files answer "file1" and
    // "file2", and none answers an empty list.
    answer.AddTransfer(("file" + std::to_string(i + 1)).c_str(), missing[i]);
  }
}

void CompleteSaveMachine(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  const TString folderName = types.ArgText(*call, 1);
  const TString title = types.ArgText(*call, 2);
  const TString category = types.ArgText(*call, 3);
  LogCall("CompleteSaveMachine");
  LogStringArgument(folderName.Text());
  LogStringArgument(title.Text());
  LogStringArgument(category.Text());
  // The question is passed in as a function, so the box appears only if CompleteStagedTitle calls
  // it.
  CompleteStagedTitle(SavingMachineFolder(), folderName, title, category, Module().database,
                      MachineEnvironment(), [](const TString& question) {
                        // Any answer other than Yes counts as No, including a box that could not
                        // be shown.
                        return platform::MessageBox(question.Text(), "", platform::kMbYesNo) == platform::kIdYes;
                      });
}

void CompleteSaveFail(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  const TString folderName = types.ArgText(*call, 1);
  LogCall("CompleteSaveFail");
  LogStringArgument(folderName.Text());
  DropStagedTitle(SavingMachineFolder(), folderName);
}

}  // namespace vk
