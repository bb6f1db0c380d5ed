#include "vaultkeep/script/data_methods.h"

#include <memory>

#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/database/category_table.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/database/results.h"
#include "vaultkeep/script/machine_log.h"
#include "vaultkeep/script/module_state.h"

namespace vk {

void RescanDisk(KemCallRecord*, VaultkeepInstance*) {
  LogCall("RescanDisk");
  if (TMachineDatabase* database = Module().database) database->Rescan();
}

void GetInfo(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  const TString table = types.ArgSymbolName(*call, 1);
  // The preferences are asked for all the time; their queries stay out of
  // the log.
  const bool logged = !IsPreferencesTable(table);
  if (logged) LogCall("GetInfo");
  std::unique_ptr<TPtrGroup<TString>> fields(types.ArgNames(*call, 2));
  std::unique_ptr<TDataValueMap> where(types.ArgMap(*call, 3));
  const TString orderBy = types.ArgSymbolName(*call, 4);
  if (logged) {
    LogStringArgument(table.Text());
    LogStringListArgument(*fields);
    LogMapArgument(*where);
    LogStringArgument(orderBy.Text());
  }
  TResults results;
  if (TMachineDatabase* database = Module().database) database->GetInfo(table, *fields, *where, orderBy, &results);
  if (logged) LogMapListResult(results);
  types.MakeListOfMaps(results, &call->result);
}

void SetInfo(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  const TString table = types.ArgSymbolName(*call, 1);
  const bool logged = !IsPreferencesTable(table);
  if (logged) LogCall("SetInfo");
  std::unique_ptr<TDataValueMap> what(types.ArgMap(*call, 2));
  std::unique_ptr<TDataValueMap> where(types.ArgMap(*call, 3));
  if (logged) {
    LogStringArgument(table.Text());
    LogMapArgument(*what);
    LogMapArgument(*where);
  }
  if (TMachineDatabase* database = Module().database) database->SetInfo(table, *what, *where);
}

void InsertInfo(KemCallRecord* call, VaultkeepInstance*) {
  LogCall("InsertInfo");
  TTypeUtils types(Module().interfaces);
  const TString table = types.ArgSymbolName(*call, 1);
  std::unique_ptr<TDataValueMap> info(types.ArgMap(*call, 2));
  LogStringArgument(table.Text());
  LogMapArgument(*info);
  if (TMachineDatabase* database = Module().database) database->InsertInfo(table, *info);
}

void DeleteInfo(KemCallRecord* call, VaultkeepInstance*) {
  LogCall("DeleteInfo");
  TTypeUtils types(Module().interfaces);
  const TString table = types.ArgSymbolName(*call, 1);
  std::unique_ptr<TDataValueMap> where(types.ArgMap(*call, 2));
  LogStringArgument(table.Text());
  LogMapArgument(*where);
  TMachineDatabase* database = Module().database;
  const bool deleted = database && database->DeleteInfo(table, *where);
  types.MakeIntegerValue(deleted ? 1 : 0, &call->result);
}

}  // namespace vk
