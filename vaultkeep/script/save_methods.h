// The save application's methods: taking the next staged title, the list
// of its files still to fetch, and completing or dropping it.
#ifndef VAULTKEEP_SCRIPT_SAVE_METHODS_H
#define VAULTKEEP_SCRIPT_SAVE_METHODS_H

#include "vaultkeep/script/dispatch.h"

namespace vk {

// No argument. Opens the database in categories-only mode when it is not
// open, takes the next staged title and answers its "moviedir", "kptitle",
// "kptotalsize", "kpcategory", "download" (1), "kppicon" and "kppackage"
// ([#from, #to] each); an empty property list when there is none.
void GetSaveMovieInfo(KemCallRecord* call, VaultkeepInstance* instance);
// Argument: the staged folder's name. Answers "file1", "file2", ... each
// [#from: URL, #to: local path], for the title's files still missing.
void GetDownloadList(KemCallRecord* call, VaultkeepInstance* instance);
// Arguments: staged folder name, title, category. Completes the save; a
// name clash in the category is asked of the person (Yes / No).
void CompleteSaveMachine(KemCallRecord* call, VaultkeepInstance* instance);
// Argument: the staged folder's name. Deletes the staged title.
void CompleteSaveFail(KemCallRecord* call, VaultkeepInstance* instance);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_SAVE_METHODS_H
