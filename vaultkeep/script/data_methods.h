// The data-access methods: the machine's movies query and change the
// machine database through these five. Each writes its call line and its
// arguments to the machine log (GetInfo and SetInfo on the table
// "preferences" write nothing at all) and forwards to the database; without
// a database GetInfo gives an empty list, DeleteInfo 0 and the others do
// nothing.
#ifndef VAULTKEEP_SCRIPT_DATA_METHODS_H
#define VAULTKEEP_SCRIPT_DATA_METHODS_H

#include "vaultkeep/script/dispatch.h"

namespace vk {

// Rebuilds the database from disk.
void RescanDisk(KemCallRecord* call, VaultkeepInstance* instance);
// table, list of field names, where property list, order-by name: a list
// of property lists, one per result row in order.
void GetInfo(KemCallRecord* call, VaultkeepInstance* instance);
// table, what property list, where property list.
void SetInfo(KemCallRecord* call, VaultkeepInstance* instance);
// table, info property list.
void InsertInfo(KemCallRecord* call, VaultkeepInstance* instance);
// table, where property list: the integer 1 when a row went, else 0.
void DeleteInfo(KemCallRecord* call, VaultkeepInstance* instance);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_DATA_METHODS_H
