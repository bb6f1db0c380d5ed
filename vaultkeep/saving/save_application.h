// The machine's side of saving: staged titles under machine folder +
// "staging\" are handed to the save application one at a time, told which
// of their files are still missing, and then completed into a category or
// dropped.
//
// A staged folder holds "metadata.txt", its media under "zkpMedia\" and,
// once handed out, the empty marker "consumed". Names that come from the
// save application (staged folder, category) must each be one folder name:
// anything that could reach outside "staging\" or "content\" is refused.
//
// Completing a save is built so that a process killed at any moment leaves
// the title either still staged or whole in its category: the metadata is
// rewritten in place through the durable writer, the marker and package
// file are single deletions, and the move into the category is one rename
// of the staged folder (staging and content live in the same machine
// folder, so on one volume).
#ifndef VAULTKEEP_SAVING_SAVE_APPLICATION_H
#define VAULTKEEP_SAVING_SAVE_APPLICATION_H

#include <cstdint>
#include <functional>
#include <vector>

#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/database_environment.h"

namespace vk {

class TMachineDatabase;

// The marker file of a staged title that was handed out.
constexpr const char kConsumedMarkerName[] = "consumed";
// Where the save application stores a title's picon, below its media.
constexpr const char kPiconFileName[] = "__zontrix_picon__.bmp";

// A file the save application fetches: its URL and the local path it goes
// to.
struct TFileTransfer {
  TString from;
  TString to;
};

// What the save application learns of the staged title it takes.
struct TStagedTitleInfo {
  TString folderName;  // the staged folder's name
  TString title;
  int32_t totalSize = 0;
  TString category;
  TFileTransfer picon;
  TFileTransfer package;
};

// Whether `name` can stand as exactly one folder name inside another
// folder: not empty, no "\", "/" or ":", no control character, and not a
// run of dots and blanks (".", "..", "... "), which the file system reads
// as the folder itself or its parent.
bool IsSingleFolderName(const TString& name);

// machine folder + "staging\" (the machine folder ends in a backslash).
TString StagingFolder(const TString& machineFolder);

// Takes the first staged folder, in listing order, that holds
// "metadata.txt" and no "consumed" marker: the marker is made first, then
// the metadata read. False when no folder qualifies or its metadata does
// not read whole (the marker stays: the title is not offered again).
// `database` (may be null) answers whether a category exists; the folders
// of the picon's and package's local paths are made.
bool TakeStagedTitle(const TString& machineFolder, const TMachineDatabase* database,
                     TDatabaseEnvironment& environment, TStagedTitleInfo* info);

// The URLs of the staged title `folderName` whose local file under its
// "zkpMedia\" is missing, in URL order, with the folder of each local path
// made. Empty without a first URL, for a name that is not one folder name,
// and for URLs whose local path would leave the media folder.
std::vector<TFileTransfer> MissingDownloads(const TString& machineFolder, const TString& folderName,
                                            TDatabaseEnvironment& environment);

// Asked when the category already holds a title of that name: the question
// text; true means "save another copy".
using TConflictQuestion = std::function<bool(const TString& question)>;

// Completes the staged title `folderName` into `category` under
// SanitizeName(`title`). A name clash asks `ask`: No deletes the staged
// folder and ends; Yes takes the unique name. The metadata is written back
// with the package's URLs and the measured size, the package file and
// marker deleted, and the folder renamed into machine folder + "content\" +
// category. A category that is not one folder name, a category folder that
// does not exist or a staged folder whose metadata does not read whole
// leaves the title staged (a failed move, not reported); then, as after a
// move, "savescompleted" counts one, an open database's preferences take
// "lastcategoryname" and "lastmoviename", and "zontrixqueue" hears code 1
// with "category\title". Nothing is done for a staged folder name that is
// not one folder name. Gives the title name used.
TString CompleteStagedTitle(const TString& machineFolder, const TString& folderName, const TString& title,
                            const TString& category, TMachineDatabase* database,
                            TDatabaseEnvironment& environment, const TConflictQuestion& ask);

// Deletes the staged folder `folderName` and all it holds (nothing for a
// name that is not one folder name).
void DropStagedTitle(const TString& machineFolder, const TString& folderName);

}  // namespace vk

#endif  // VAULTKEEP_SAVING_SAVE_APPLICATION_H
