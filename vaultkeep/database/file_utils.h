// File utilities shared by the database, saving and the guide: an indexed
// folder walk over one cached search, existence and size tests, folder
// creation, whole-tree copy, move and delete, the move of a title folder
// with clean-up, and tree size.
//
// Paths are Windows paths: ANSI texts with backslashes and drive letters;
// folder paths end in a backslash unless said otherwise. Everything goes
// through platform/files.h, so both builds behave like Windows. Every
// operation reports failure by its result only.
#ifndef VAULTKEEP_DATABASE_FILE_UTILS_H
#define VAULTKEEP_DATABASE_FILE_UTILS_H

#include <cstdint>

#include "vaultkeep/core/tstring.h"

namespace vk {

// DirEntry's result bits; 0 means there is no such entry.
constexpr uint32_t kDirEntryFound = 0x1;
constexpr uint32_t kDirEntryHidden = 0x2;
constexpr uint32_t kDirEntryFolder = 0x4;

// The entry at `index` (counting from 0) of `folder` (with or without its
// trailing backslash), in the file system's order; "." and ".." are never
// counted. Gives 0 when there is no such entry (or no such folder), else
// kDirEntryFound, with kDirEntryHidden for a hidden entry and
// kDirEntryFolder for a folder; `name` (may be null) receives the entry's
// name, or "" when there is none.
//
// One process-wide search is cached: the pattern (folder + "*.*"), the
// index it stands on and the entry there. Asking for the same pattern at an
// index beyond the cached one continues that search, so walking 0, 1, 2, ...
// costs one find-next per step; any other request restarts it, and running
// out of entries closes it. Because the cache is shared, two walks must not
// be interleaved: a caller that nests (visiting a subfolder while walking
// its parent) first collects a folder's entries, then recurses. One thread
// at a time.
uint32_t DirEntry(const TString& folder, int32_t index, TString* name);

// Closes the cached search of DirEntry, for a caller that stops a walk
// early and then changes or removes the folder (Windows keeps a searched
// folder open while its search is).
void EndDirWalk();

// Whether `path` exists, file or folder (a trailing backslash is ignored;
// a drive root such as "C:\" keeps its own); `isFolder` (may be null)
// receives whether it is a folder, false when there is nothing.
bool PathExists(const TString& path, bool* isFolder = nullptr);

// The size of a file in bytes; 0 when it cannot be read.
uint64_t FileSize(const TString& path);

// Creates the folder `path` and every missing parent. True when the path
// exists as a folder afterwards; false when a parent cannot be made (for
// example because it is a file). A path without a parent (no backslash
// before its last component) answers true without creating anything.
bool MakeFolders(const TString& path);

// The path without its last component, ending in a backslash: one trailing
// backslash is dropped, then everything up to and including the last
// backslash is kept. "" when there is no backslash left.
TString ParentFolder(const TString& path);

// MakeFolders of ParentFolder(path): makes the folders a new file at
// `path` needs.
bool EnsureParentFolders(const TString& path);

// Renames folder + oldName to folder + newName (file or folder); fails when
// the new name exists.
bool RenameEntry(const TString& folder, const TString& oldName, const TString& newName);

// The tree operations work on folder + name (the folder may lack its
// trailing backslash; a trailing backslash on the name is dropped). They
// visit a folder's subfolders first, then its files, each in walk order,
// and stop at the first failure, leaving the work done so far on disk.
// A copy or move never makes a folder too long to be searched (its path
// and "\*.*" over 260 characters) or a file path over 260 characters, so
// whatever it made can be walked and removed again.
//
// CopyTree: copies the tree to targetFolder + targetName, which must not
// exist while targetFolder must (only the one new level is made). Never
// overwrites a file: a target file that exists fails the copy.
bool CopyTree(const TString& folder, const TString& name, const TString& targetFolder,
              const TString& targetName);
// MoveTree: the same as CopyTree, but each file is renamed into the target
// and each source folder removed once empty.
bool MoveTree(const TString& folder, const TString& name, const TString& targetFolder,
              const TString& targetName);
// DeleteTree: removes every file and folder of the tree, itself last.
bool DeleteTree(const TString& folder, const TString& name);

// Moves folder + name to targetFolder + targetName by copying the tree and
// then deleting the source. False, changing nothing, when targetFolder does
// not exist or targetFolder + targetName does. When the copy fails, the
// partial copy is deleted and the source stays whole.
bool MoveFolder(const TString& folder, const TString& name, const TString& targetFolder,
                const TString& targetName);

// The sum of the sizes of all files below `folder` (with or without its
// trailing backslash), hidden ones included; 0 for a missing folder.
uint64_t TreeSize(const TString& folder);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_FILE_UTILS_H
