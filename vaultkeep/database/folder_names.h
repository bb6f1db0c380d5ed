// The rules for the names of category and title folders.
#ifndef VAULTKEEP_DATABASE_FOLDER_NAMES_H
#define VAULTKEEP_DATABASE_FOLDER_NAMES_H

#include "vaultkeep/core/tstring.h"

namespace vk {

// The longest name SanitizeName gives.
constexpr int32_t kMaxFolderNameLength = 40;

// A name that can stand as one folder name: every "$", "/", "?", "%",
// '"', "\", ":", "*", "<", ">" and "|" becomes "_"; tab, line feed,
// carriage return and blank are trimmed at both ends; a name longer than
// 40 characters is cut to its first 40. The dots and blanks that then end
// the name are dropped as well, since the file system drops them from a
// folder's name and the row would otherwise go by a key its folder does
// not bear. An empty result becomes "_".
TString SanitizeName(const TString& text);

// `name` when folder + name does not exist; otherwise name + " #" + n for
// the first n from 2 to 98 whose name does not exist, and n = 99 (without
// a further test) when all of those do.
TString UniqueName(const TString& folder, const TString& name);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_FOLDER_NAMES_H
