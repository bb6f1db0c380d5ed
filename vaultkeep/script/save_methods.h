// The saving methods: a cold save from a web page's parameters and a save
// of a playing session, both through the outside save module; and the save
// application's methods: taking the next staged title, the list of its
// files still to fetch, and completing or dropping it.
#ifndef VAULTKEEP_SCRIPT_SAVE_METHODS_H
#define VAULTKEEP_SCRIPT_SAVE_METHODS_H

#include "vaultkeep/script/dispatch.h"

namespace vk {

// Argument: the page's parameter text. Runs the save module with a cold
// save of it.
void ColdSave(KemCallRecord* call, VaultkeepInstance* instance);
// Argument: session id. Runs the save module with a machine save of that
// session; nothing for an id that names no session.
void SaveSession(KemCallRecord* call, VaultkeepInstance* instance);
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
