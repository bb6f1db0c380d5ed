// File and URL utilities shared by the database, saving and the guide.
// Paths are ANSI texts; folder paths end in a backslash.
#ifndef VAULTKEEP_DATABASE_FILE_UTILS_H
#define VAULTKEEP_DATABASE_FILE_UTILS_H

#include "vaultkeep/core/tstring.h"

namespace vk {

// The path without its last component, ending in a backslash: one trailing
// backslash is dropped, then everything up to and including the last
// backslash is kept. "" when there is no backslash left.
TString ParentFolder(const TString& path);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_FILE_UTILS_H
