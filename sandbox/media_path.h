// The media path record and the checks that decide whether a script may
// use a path. A record is a byte-exact format: it is the clear content of
// an obscured path text, the same in both media modules and both builds.
#ifndef SANDBOX_MEDIA_PATH_H
#define SANDBOX_MEDIA_PATH_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sandbox {

// Longest path in bytes, terminator included.
constexpr size_t kMaxPath = 260;
constexpr size_t kMediaPathSize = 272;

// Grant bits of readGrant and writeGrant.
constexpr uint8_t kGranted = 0x01;         // the user granted this file
constexpr uint8_t kGrantedThisRun = 0x02;  // ... in the current run
// placeFlags bits.
constexpr uint8_t kInMediaFolder = 0x01;   // the folder part holds \zkpMedia\ .
constexpr uint8_t kInsideRoot = 0x02;      // the path lies in the caller's root

// The path record: path = folder part + relative part + file name, with
// folderLength and nameOffset marking where the relative part and the name
// begin. A record whose valid is 0 never names a file to touch.
struct MediaPath {
  uint8_t readGrant;
  uint8_t writeGrant;
  uint8_t valid;
  uint8_t placeFlags;
  uint32_t folderLength;
  uint32_t nameOffset;
  char path[kMaxPath];
};
static_assert(sizeof(MediaPath) == kMediaPathSize, "MediaPath is a 272-byte format");
static_assert(offsetof(MediaPath, readGrant) == 0, "MediaPath layout");
static_assert(offsetof(MediaPath, writeGrant) == 1, "MediaPath layout");
static_assert(offsetof(MediaPath, valid) == 2, "MediaPath layout");
static_assert(offsetof(MediaPath, placeFlags) == 3, "MediaPath layout");
static_assert(offsetof(MediaPath, folderLength) == 4, "MediaPath layout");
static_assert(offsetof(MediaPath, nameOffset) == 8, "MediaPath layout");
static_assert(offsetof(MediaPath, path) == 12, "MediaPath layout");

// The record as its 272 bytes (numbers little-endian), and back. Loading
// takes the bytes as they are: check the result with IsWellFormed.
void StoreMediaPath(const MediaPath& record, uint8_t out[kMediaPathSize]);
void LoadMediaPath(const uint8_t in[kMediaPathSize], MediaPath* record);

// Whether path is terminated within its 260 bytes and folderLength <=
// nameOffset <= the length of path. Only such a record has the parts below.
bool IsWellFormed(const MediaPath& record);

// The parts of a well-formed record ("" for any part of one that is not).
std::string FullPath(const MediaPath& record);
std::string FolderPart(const MediaPath& record);
std::string RelativePart(const MediaPath& record);
std::string FileName(const MediaPath& record);

// Builds a record from its three parts, every '/' and ':' of the relative
// part turned into '\'. Fails with -304 when the parts and a terminator
// exceed 260 bytes, and with -326 when a part holds a zero byte. Otherwise valid is 1 unless the folder has fewer than
// 3 characters, the relative part exactly 1, or the name is empty while
// empty names are not allowed, and CheckPathSafety may clear it. Grants and
// placeFlags are 0, the bytes after the terminator 0.
int32_t MakeMediaPath(std::string_view folder, std::string_view relative, std::string_view name,
                      bool allowEmptyName, MediaPath* out);

// Whether a full path with the given file name may name a file at all: not
// when the name holds '\', the path begins with '\' or '.' or holds "..",
// the name is the preference file's (case, trailing dots and blanks
// ignored, as the file system ignores them), a ':' stands anywhere but
// after a leading drive letter (a stream or a drive-relative name), or a
// component names a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any
// extension).
bool IsPathSafe(std::string_view path, std::string_view name);

// Clears valid when IsPathSafe says no; never sets it.
void CheckPathSafety(MediaPath* record);

// Computes valid afresh from the record's own parts, as MakeMediaPath does
// (the relative part's '/' and ':' turned into '\' in place), then
// CheckPathSafety. A record that is not well formed becomes invalid.
void RecheckMediaPath(MediaPath* record, bool allowEmptyName);

// Reads a script's plain path text into a record. "@" followed by one
// character and the rest stands for a relative path: the rest, split at
// its last ':', '\' or '/', gives the relative part (with a '\' added) and
// the name. Any other text, split at its last '\', gives the folder part
// (with a '\' added) and the name. Codes: -304 for a text over 260
// characters (262 in the "@" form), -312 when the split separator is the
// first character, -326 when the parts do not fit a record.
int32_t ReadPlainArgument(std::string_view text, MediaPath* out);

// The position of `part` in `text` compared in upper case (each cut to 599
// characters), or -1. An empty part is found at 0.
int32_t ContainsIgnoringCase(std::string_view text, std::string_view part);

// Whether `text` ends with `suffix` without regard to case; an empty
// suffix always matches, an empty text only an empty suffix.
bool HasSuffixIgnoringCase(std::string_view text, std::string_view suffix);

// Whether `text` begins with `prefix` without regard to case.
bool HasPrefixIgnoringCase(std::string_view text, std::string_view prefix);

// The marker of a media folder and the preference file's name.
constexpr char kMediaFolderMarker[] = "\\zkpMedia\\";
constexpr char kPreferenceFileName[] = "VuZeduvi Modlet.PRF";

}  // namespace sandbox

#endif  // SANDBOX_MEDIA_PATH_H
