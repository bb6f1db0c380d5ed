// The sandbox's error codes: 0 is success, every failure a negative code
// that the media modules hand to scripts as the method's result.
#ifndef SANDBOX_ERRORS_H
#define SANDBOX_ERRORS_H

#include <cstdint>

namespace sandbox {

enum SandboxError : int32_t {
  kOk = 0,
  kErrWindowsFolder = -29,         // the Windows folder cannot be read
  kErrUniqueFolderCreate = -110,   // a unique folder could not be created
  kErrUniqueFolderNames = -112,    // 100 random folder names all existed
  kErrDerivedTextShort = -111,     // the 32-digit text is shorter
  kErrEmptyFolder = -158,          // empty folder path
  kErrNotAcceptable = -211,        // the path is not acceptable (valid = 0)
  kErrDerivedTextLong = -218,      // the 32-digit text is longer
  kErrDerivedTextDigit = -219,     // the 32-digit text holds a non-hex digit
  kErrOutsideRoot = -246,          // the path is not inside the required root
  kErrNoBackslash = -247,          // the path has no backslash
  kErrParentAttributes = -248,     // the parent's attributes cannot be read
  kErrFolderCreate = -250,         // a folder along the path could not be made
  kErrTempFolder = -252,           // the temporary folder is unknown
  kErrNotParentFolder = -262,      // not a folder, or no trailing backslash
  kErrHubNoChallengeAnswer = -59,  // the hub's answer lacks its pattern
  kErrHubWrongAnswer = -315,       // the hub's answer does not undo the cell
  kErrHubArguments = -56,          // the hub call's arguments cannot be made
  kErrHubCall = -58,               // the hub call failed
  kErrHubNoSharedFrame = -267,     // nothing was published to fetch
  kErrHubUnknown = -49,            // unknown hub operation, or no such cell
  kErrHubWrongValue = -327,        // the challenged cell holds another value
  kErrHubNullCell = -329,          // a challenge without a cell
  kErrMissingFolderArg = -300,
  kErrMissingRelativeArg = -301,
  kErrMissingResult = -302,
  kErrResolvedTooLong = -303,      // folder and relative parts exceed 260
  kErrTextTooLong = -304,          // a path text is too long
  kErrPartExistsAsFile = -309,     // a part of the path exists as a file
  kErrLeadingSeparator = -312,     // a path begins with its separator
  kErrObscureFailed = -320,
  kErrResolveFailed = -321,
  kErrUndecodable = -322,          // a path argument cannot be decoded
  kErrCannotObscure = -323,
  kErrSplitFailed = -324,
  kErrSplitAtFailed = -325,        // the "@" form could not be split
  kErrBuildFailed = -326,          // MakeMediaPath failed
};

}  // namespace sandbox

#endif  // SANDBOX_ERRORS_H
