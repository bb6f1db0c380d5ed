/*
 * Carries script queries and changes to the machine database. Each method turns its host arguments
 * into the program's own strings and maps, logs them, and then calls the database if the module
 * has one. The converted arguments are held by smart pointers, so they are freed on every way out,
 * including an exception. Only GetInfo and DeleteInfo write a result, and GetInfo first collects
 * its rows in a TResults that serves both the log and the host list.
 */
#include "vaultkeep/script/data_methods.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/database/category_table.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/database/results.h"
#include "vaultkeep/script/machine_log.h"
#include "vaultkeep/script/module_state.h"

namespace vk {
namespace {

// The results as a host list of property lists, as MakeListOfMaps makes
// one of maps. Each name's symbol value is made once for the whole list
// and given to every row that has the name (the rows of a query share
// their names' texts), then released.
void MakeResultList(const TTypeUtils& types, const TResults& results, KemValue* out) {
  TKemInterfaces* interfaces = Module().interfaces;
  IKemListServices* lists = interfaces ? interfaces->lists : nullptr;
  IKemTypeServices* values = interfaces ? interfaces->types : nullptr;
  if (!lists || lists->NewList(out) != kKemOk) return;
  // Keyed by the address of the name's text, so the texts must stay in place until ForEachRow
  // ends.
  std::vector<std::pair<const char*, KemValue>> known;
  results.ForEachRow([&](const TString* names, const TDataValue* row, int32_t count) {
    KemValue propList{};
    // If no property list can be made, the empty value is still appended below, so the list keeps
    // one item per row and positions still match the results.
    if (values && lists->NewPropList(&propList) == kKemOk) {
      for (int32_t i = 0; i < count; ++i) {
        const char* name = names[i].Text();
        // This compares pointers, not characters. Two equal names at different addresses only cost
        // a second symbol value; the output is the same. For 100 rows sharing 5 name texts, 5
        // symbols are made instead of 500.
        auto found = std::find_if(known.begin(), known.end(),
                                  [name](const std::pair<const char*, KemValue>& entry) { return entry.first == name; });
        if (found == known.end()) {
          // insert may move the vector's storage, so found must be taken again from its return
          // value.
          found = known.insert(known.end(), {name, KemValue{}});
          types.MakeSymbolValue(name, &found->second);
        }
        KemValue item{};
        if (row[i].IsNumber()) {
          types.MakeIntegerValue(row[i].NumberValue(), &item);
        } else {
          types.MakeTextValue(row[i].TextValue().Text(), &item);
        }
        lists->AppendProp(&propList, &found->second, &item);
        types.Release(&item);
      }
    }
    lists->Append(out, &propList);
    types.Release(&propList);
  });
  // The symbols are shared by all rows, so they can be released only after the last one.
  for (auto& entry : known) types.Release(&entry.second);
}

}  // namespace

void RescanDisk(KemCallRecord*, VaultkeepInstance*) {
  LogCall("RescanDisk");
  if (TMachineDatabase* database = Module().database) database->Rescan();
}

void GetInfo(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  // The table name is read before anything is logged because it decides whether the call line is
  // written at all.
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
  // The rows are logged straight from the TResults, before they become host values.
  if (logged) LogMapListResult(results);
  MakeResultList(types, results, &call->result);
}

void SetInfo(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils types(Module().interfaces);
  const TString table = types.ArgSymbolName(*call, 1);
  // One decision covers both the call line and the arguments, so the log never shows one without
  // the other.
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
  // Without a database the right side is not evaluated and deleted is false, so the script still
  // gets an integer, 0.
  const bool deleted = database && database->DeleteInfo(table, *where);
  types.MakeIntegerValue(deleted ? 1 : 0, &call->result);
}

}  // namespace vk
