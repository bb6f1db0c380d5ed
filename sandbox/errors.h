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
  kErrSpaceDialog = -39,           // the space question could not be shown
  kErrSpaceCancelled = -41,        // the user cancelled the space question
  kErrPrefsWrite = -45,            // the preference file was not written in full
  kErrPrefsRead = -47,             // the preference file was not read in full
  kErrFileLength = -91,            // a file's length cannot be read
  kErrCopyRead = -102,             // reading the copy's source failed
  kErrCopyWrite = -103,            // writing the copy's destination failed
  kErrCopyBuffer = -104,           // no memory for the copy buffer
  kErrDiskInfo = -254,             // the drive's free space cannot be read
  kErrFileNotFound = -257,         // a file cannot be found or opened
  kErrFolderWhereFile = -259,      // a folder where a file was expected
  kErrWalkMissing = -260,          // a folder to walk is missing
  kErrDeleteFile = -263,           // a file could not be deleted
  kErrDeleteFolder = -264,         // a folder could not be removed
  kErrPrefsSeekTell = -296,        // the preference file's position cannot be read
  kErrPrefsSeek = -297,            // seeking in the preference file failed
  kErrPrefsCreate = -306,          // the preference file cannot be created
  kErrCopySource = -307,           // the copy's source cannot be opened
  kErrPrefsLength = -313,          // the preference file does not have 24 bytes
  kErrPrefsReopen = -314,          // the preference file cannot be reopened
  kErrDiskFull = -316,             // not enough free space on the drive
  kErrCopyDestination = -317,      // the copy's destination cannot be opened
  kErrAllowanceExhausted = -318,   // the allowance is exhausted even after asking
};

}  // namespace sandbox

#endif  // SANDBOX_ERRORS_H
