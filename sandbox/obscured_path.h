// Obscured path texts and the resolution of a script's path arguments.
//
// An obscured path is a text of exactly 680 characters: 8 check characters,
// then the 336-byte block as 672 characters of the hex alphabet (high
// nibble first). The block holds 20 random bytes with the outer frame
// written over them at (outerIndex & 15), outerIndex at 20, 36 random bytes
// with the inner frame (the run frame of the maker) at 24 + (innerIndex &
// 31), innerIndex at 60, and the 272-byte MediaPath record at 64. Bytes
// 64-335 are scrambled with (machine key, inner frame), then bytes 24-335
// with (machine key, outer frame); bytes 0-23 stay clear.
//
// The check characters are the low 32 bits of SipHash-2-4 of the 672 body
// characters, keyed with the machine key (k0) and the path check key of the
// settings (k1), written in the hex alphabet, most significant nibble
// first. Without the machine key a script can neither make a text nor
// change one (its path or its grants) and fix the check up; a text from
// another machine fails the check. A text that fails it is read as a plain
// path, which a 680-character text never is (too long).
#ifndef SANDBOX_OBSCURED_PATH_H
#define SANDBOX_OBSCURED_PATH_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sandbox/media_path.h"

namespace sandbox {

constexpr size_t kObscuredLength = 680;
constexpr size_t kCheckLength = 8;
constexpr size_t kBlockSize = 336;

// The hex alphabet (character i stands for nibble i) and the alphabet of
// derived folder names: fixed formats, the same in both media modules.
constexpr char kHexAlphabet[] = "Qm4Tz8KpW2hXr6Vd";
constexpr char kNameAlphabet[] = "k7m2x9q4v1c8z5b3n6h0tjwgrpdyfsae";

// The built-in values of the sandbox's settings.
constexpr uint8_t kDefaultPathCheckKey[8] = {0x9b, 0x2e, 0x61, 0xd4, 0x07, 0xc8, 0x5a, 0xf3};
constexpr uint32_t kDefaultDerivedFolderFrame = 0x2c95e3;
constexpr uint8_t kDefaultPreferenceKey[8] = {0x3f, 0xa8, 0x17, 0x6c, 0xe2, 0x95, 0x4b, 0xd0};
constexpr uint32_t kDefaultPreferenceFrame = 0x8e51b7c4u;  // the scrambler takes the low 22 bits

// The sandbox's settings: a module reads them from its settings and hands
// them over; Defaults() gives the built-in values.
struct SandboxSettings {
  uint8_t pathCheckKey[8];      // second half of the obscured paths' check key
  uint32_t derivedFolderFrame;  // frame of derived folder names (22 bits)
  uint8_t preferenceKey[8];     // key of the preference file's scrambling
  uint32_t preferenceFrame;     // frame of the preference file's scrambling

  static SandboxSettings Defaults();
};

// What an object obscures and decodes with: the machine key of the
// preference file, its run frame and the settings.
struct PathKeys {
  uint8_t machineKey[8];
  uint32_t runFrame;
  SandboxSettings settings;
};

// A record read from a script's text, and whether the text was obscured.
struct DecodedPath {
  MediaPath record;
  bool obscured;
};

// The obscured text of MakeMediaPath(folder, relative, name) (empty names
// allowed) carrying the given grant bytes. -326 when the parts do not fit a
// record, -211 when the record is not valid.
int32_t ObscurePath(std::string_view folder, std::string_view relative, std::string_view name,
                    uint8_t readGrant, uint8_t writeGrant, const PathKeys& keys, std::string* out);

// ObscurePath of a full path split at its last '\' into folder (the '\'
// kept) and name: -312 when that '\' is the first character.
int32_t ObscureFullPath(std::string_view path, uint8_t readGrant, uint8_t writeGrant,
                        const PathKeys& keys, std::string* out);

// Reads an argument text: an obscured path when it has 680 characters, the
// body is in the hex alphabet and the check matches, else a plain path
// (ReadPlainArgument and its codes). A decoded record must be well formed
// (else -322); made under another run frame it loses kGrantedThisRun in
// both grant bytes.
int32_t DecodePathText(std::string_view text, const PathKeys& keys, DecodedPath* out);

// Joins a folder argument's folder part to a relative argument's relative
// part and name and decides what the result may do. Grants come from the
// relative record only when both were obscured and name the same path
// (case ignored), else the four flag bytes start at 0. The result is
// rechecked; in a media folder it gets kInMediaFolder and both read grants,
// elsewhere it is valid only when both arguments were obscured; inside a
// non-empty `root` it gets kInsideRoot and both write grants (an empty
// root contains nothing). Codes: -300 / -301 for a missing argument, -302
// for a missing result, -303 when the joined path and its terminator
// exceed 260 bytes.
int32_t CombinePathArguments(const DecodedPath* folder, const DecodedPath* relative,
                             std::optional<std::string_view> root, bool allowEmptyName, MediaPath* out);

// DecodePathText of both texts (relative first), then CombinePathArguments.
int32_t ResolvePathArguments(std::optional<std::string_view> folder, std::optional<std::string_view> relative,
                             const PathKeys& keys, std::optional<std::string_view> root, bool allowEmptyName,
                             MediaPath* out);

// ResolvePathArguments for a method that may only use an acceptable path:
// a result that is not valid is -211.
int32_t ResolveAcceptedPath(std::optional<std::string_view> folder, std::optional<std::string_view> relative,
                            const PathKeys& keys, std::optional<std::string_view> root, bool allowEmptyName,
                            MediaPath* out);

// The 26-character folder name derived from a 32-digit hexadecimal text
// (either case): the 16 bytes it spells, scrambled with the machine key and
// the derived folder frame, written in kNameAlphabet. -111 for fewer than
// 32 characters, -218 for more, -219 for a character that is no hex digit.
int32_t DerivedFolderName(std::string_view hexText, const PathKeys& keys, std::string* name);

// The 26 characters for 16 (scrambled) bytes: the low 5 bits of each byte,
// then bits 5-7 of byte 2i with bits 6-7 of byte 2i+1 above them for i = 0
// to 7, then bit 5 of bytes 1, 3, 5, 7 and of bytes 9, 11, 13, 15 as index
// bits 4 down to 1.
std::string PackDerivedName(const uint8_t bytes[16]);

}  // namespace sandbox

#endif  // SANDBOX_OBSCURED_PATH_H
