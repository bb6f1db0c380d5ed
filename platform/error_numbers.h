// The Windows error numbers platform::LastError() reports: on Win32 the
// system's own, on POSIX the same numbers for the same failures.
#ifndef PLATFORM_ERROR_NUMBERS_H
#define PLATFORM_ERROR_NUMBERS_H

#include <cstdint>

namespace platform {

// The folder on the way was found but the entry was not; a missing folder gives 3 instead, so
// callers can tell the two apart.
constexpr uint32_t kErrFileNotFound = 2;
constexpr uint32_t kErrPathNotFound = 3;
constexpr uint32_t kErrTooManyOpenFiles = 4;
constexpr uint32_t kErrAccessDenied = 5;
constexpr uint32_t kErrInvalidHandle = 6;
constexpr uint32_t kErrNotEnoughMemory = 8;
constexpr uint32_t kErrNotSameDevice = 17;
// FolderSearch::Next ends every complete listing with this number, so after Next it marks the
// normal end of a walk.
constexpr uint32_t kErrNoMoreFiles = 18;
constexpr uint32_t kErrGenFailure = 31;
constexpr uint32_t kErrSharingViolation = 32;
// FileReplacement::Begin tries its next counter only on this number; any other error ends its
// attempts at once.
constexpr uint32_t kErrFileExists = 80;
constexpr uint32_t kErrInvalidParameter = 87;
constexpr uint32_t kErrDiskFull = 112;
constexpr uint32_t kErrInvalidName = 123;
constexpr uint32_t kErrModNotFound = 126;
constexpr uint32_t kErrDirNotEmpty = 145;
constexpr uint32_t kErrBadPathname = 161;
// CreateFolder and MoveEntry report a taken name with this number, CopyNewFile with 80.
constexpr uint32_t kErrAlreadyExists = 183;
constexpr uint32_t kErrBadExeFormat = 193;
constexpr uint32_t kErrFilenameTooLong = 206;
constexpr uint32_t kErrMoreData = 234;
constexpr uint32_t kErrNoMoreItems = 259;
constexpr uint32_t kErrDirectory = 267;
constexpr uint32_t kErrNotOwner = 288;
constexpr uint32_t kErrRegistryIoFailed = 1016;
constexpr uint32_t kErrKeyDeleted = 1018;

}  // namespace platform

#endif  // PLATFORM_ERROR_NUMBERS_H
