// The machine's own files that it rewrites (preferences, favorites,
// positions, title metadata) are replaced whole through
// platform::FileReplacement. A replacement that fails leaves the old file
// as it was and is said in the machine log, which lives above the
// database: the script layer hands its comment writer in when the module
// starts (until then, and in programs that hand none in, the line goes
// nowhere).
#ifndef VAULTKEEP_DATABASE_FILE_REWRITE_H
#define VAULTKEEP_DATABASE_FILE_REWRITE_H

#include <cstdint>
#include <string>

#include "vaultkeep/core/tstring.h"

namespace vk {

// Receives one line of text (no line end).
using TRewriteFailureLog = void (*)(const char* line);

// Where failed replacements are said from now on (null: nowhere).
void SetRewriteFailureLog(TRewriteFailureLog log);

// Says that `path` could not be replaced: "could not replace <path>
// (error <n>)", with the system's error number.
void LogRewriteFailure(const TString& path, uint32_t error);

// Replaces the file at `path` with `text` (text mode). True when it holds
// exactly `text`; otherwise it is as it was and the failure is logged.
bool RewriteFile(const TString& path, const std::string& text);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_FILE_REWRITE_H
