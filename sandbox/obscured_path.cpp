/*
 * Wraps a path record and its grants in two scrambled layers under a keyed check, reads such texts
 * back, and joins a script's folder and relative arguments into one record with its grants
 * decided. Making a text works from the inside out: record, inner layer, outer layer, hex
 * characters, check. Decoding verifies the check first and then undoes the layers in the opposite
 * order, so the two functions must change together. Resolution decodes both arguments and leaves
 * the decision to CombinePathArguments. The machine key, run frame and settings come in through
 * PathKeys, and derived folder names use the same scrambler.
 */
#include "sandbox/obscured_path.h"

#include <cstring>

#include "sandbox/errors.h"
#include "frame/byte_order.h"
#include "sandbox/path_scrambler.h"
#include "sandbox/random.h"
#include "platform/siphash.h"

namespace sandbox {

namespace {

// Runs at compile time for the assertions below. A repeated character in the hex alphabet would
// make two nibbles read back as one.
constexpr bool AllDistinct(const char* text, size_t size, bool ignoreCase) {
  for (size_t i = 0; i < size; ++i) {
    for (size_t j = i + 1; j < size; ++j) {
      char a = text[i];
      char b = text[j];
      if (ignoreCase && a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
      if (ignoreCase && b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
      if (a == b) return false;
    }
  }
  return true;
}
static_assert(sizeof kHexAlphabet == 17 && AllDistinct(kHexAlphabet, 16, true),
              "16 hex characters, distinct even without regard to case");
static_assert(sizeof kNameAlphabet == 33 && AllDistinct(kNameAlphabet, 32, false), "32 name characters");

constexpr size_t kOuterIndexAt = 20;
// The 36 bytes from here to kInnerIndexAt take a 4-byte frame at an offset of at most 31, ending
// at byte 58, so it cannot reach the index at 60. Likewise the outer frame ends by byte 18, short
// of kOuterIndexAt.
constexpr size_t kInnerAreaAt = 24;
constexpr size_t kInnerIndexAt = 60;
constexpr size_t kRecordAt = 64;

// The nibble each character stands for, -1 for characters outside the
// hex alphabet.
struct ReverseAlphabet {
  int8_t nibble[256];
  ReverseAlphabet() {
    for (int8_t& entry : nibble) entry = -1;
    for (int i = 0; i < 16; ++i) nibble[static_cast<uint8_t>(kHexAlphabet[i])] = static_cast<int8_t>(i);
  }
};

// Case matters here: 'Q' gives 0, but 'q' is not in the alphabet and gives -1. The cast to uint8_t
// keeps characters above 127 from becoming negative indexes.
int NibbleOf(char c) {
  static const ReverseAlphabet reverse;
  return reverse.nibble[static_cast<uint8_t>(c)];
}

// Works on the body's characters, not on the bytes they spell, so DecodePathText can check a text
// before it descrambles anything.
uint32_t CheckOf(std::string_view body, const PathKeys& keys) {
  uint8_t macKey[16];
  std::memcpy(macKey, keys.machineKey, 8);
  std::memcpy(macKey + 8, keys.settings.pathCheckKey, 8);
  const uint64_t mac = platform::SipHash24(macKey, reinterpret_cast<const uint8_t*>(body.data()), body.size());
  return static_cast<uint32_t>(mac);
}

void PutCheck(uint32_t check, char* out) {
  // Shifts by 28 for the first character down to 0 for the last, so 0x1000000F is written as
  // "mQQQQQQd".
  for (size_t i = 0; i < kCheckLength; ++i) out[i] = kHexAlphabet[(check >> (28 - 4 * i)) & 15];
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && HasPrefixIgnoringCase(a, b);
}

}  // namespace

SandboxSettings SandboxSettings::Defaults() {
  SandboxSettings settings;
  std::memcpy(settings.pathCheckKey, kDefaultPathCheckKey, 8);
  settings.derivedFolderFrame = kDefaultDerivedFolderFrame;
  std::memcpy(settings.preferenceKey, kDefaultPreferenceKey, 8);
  settings.preferenceFrame = kDefaultPreferenceFrame;
  return settings;
}

int32_t ObscurePath(std::string_view folder, std::string_view relative, std::string_view name,
                    uint8_t readGrant, uint8_t writeGrant, const PathKeys& keys, std::string* out) {
  MediaPath record;
  if (MakeMediaPath(folder, relative, name, true, &record) != kOk) return kErrBuildFailed;
  if (!record.valid) return kErrNotAcceptable;
  // Set only now because MakeMediaPath clears the grant bytes.
  record.readGrant = readGrant;
  record.writeGrant = writeGrant;

  Reseed(kSeedObscure);
  const size_t length = std::strlen(record.path);
  // Fills the space behind the terminator with random bytes in place of zeros. The terminator
  // itself stays, since decoding finds the path's end by it; a path of 259 bytes leaves nothing to
  // fill.
  RandomBytes(reinterpret_cast<uint8_t*>(record.path) + length + 1, kMaxPath - length - 1);

  uint8_t block[kBlockSize];
  RandomBytes(block + kInnerAreaAt, kInnerIndexAt - kInnerAreaAt);
  const uint32_t innerIndex = NextRandom();
  kem::PutU32(block + kInnerIndexAt, innerIndex);
  // Has to follow the random fill, which would otherwise overwrite the frame. The random index
  // stored at 60 tells the decoder where in the area to look.
  kem::PutU32(block + kInnerAreaAt + (innerIndex & 31), keys.runFrame);
  StoreMediaPath(record, block + kRecordAt);
  ScrambleBytes(keys.machineKey, keys.runFrame, block + kRecordAt, kBlockSize - kRecordAt);

  const uint32_t outerFrame = RandomFrame();
  RandomBytes(block, kOuterIndexAt);
  const uint32_t outerIndex = NextRandom();
  kem::PutU32(block + kOuterIndexAt, outerIndex);
  kem::PutU32(block + (outerIndex & 15), outerFrame);
  // Covers the inner frame and its index as well as the already scrambled record, so none of these
  // can be read until this layer is undone.
  ScrambleBytes(keys.machineKey, outerFrame, block + kInnerAreaAt, kBlockSize - kInnerAreaAt);

  std::string text(kObscuredLength, '\0');
  for (size_t i = 0; i < kBlockSize; ++i) {
    // Byte 0x2F becomes "4d". The last byte, i = 335, fills characters 678 and 679.
    text[kCheckLength + 2 * i] = kHexAlphabet[block[i] >> 4];
    text[kCheckLength + 2 * i + 1] = kHexAlphabet[block[i] & 15];
  }
  // Comes last because the check covers the finished body; it fills the 8 places left free at the
  // front.
  PutCheck(CheckOf(std::string_view(text).substr(kCheckLength), keys), &text[0]);
  *out = std::move(text);
  return kOk;
}

int32_t ObscureFullPath(std::string_view path, uint8_t readGrant, uint8_t writeGrant,
                        const PathKeys& keys, std::string* out) {
  std::string folder;
  std::string_view name = path;
  const size_t split = path.find_last_of('\\');
  if (split != std::string_view::npos) {
    // A path with no '\' at all gets past this with an empty folder, and ObscurePath then gives
    // kErrNotAcceptable.
    if (split == 0) return kErrLeadingSeparator;
    folder.assign(path.substr(0, split)).push_back('\\');
    name = path.substr(split + 1);
  }
  return ObscurePath(folder, "", name, readGrant, writeGrant, keys, out);
}

int32_t DecodePathText(std::string_view text, const PathKeys& keys, DecodedPath* out) {
  // Set to true only at the very end, so a text that fails on the way is never marked as obscured.
  out->obscured = false;
  bool obscured = text.size() == kObscuredLength;
  uint8_t block[kBlockSize];
  for (size_t i = 0; obscured && i < kBlockSize; ++i) {
    const int high = NibbleOf(text[kCheckLength + 2 * i]);
    const int low = NibbleOf(text[kCheckLength + 2 * i + 1]);
    if (high < 0 || low < 0) {
      obscured = false;  // not hexadecimal; -1 is not shifted
      break;
    }
    block[i] = static_cast<uint8_t>((high << 4) | low);
  }
  if (obscured) {
    char check[kCheckLength];
    PutCheck(CheckOf(text.substr(kCheckLength), keys), check);
    obscured = std::memcmp(check, text.data(), kCheckLength) == 0;
  }
  if (!obscured) return ReadPlainArgument(text, &out->record);

  // The outer frame and its index lie in the clear bytes 0-23, so they can be read before any
  // descrambling.
  const uint32_t outerFrame = kem::GetU32(block + (kem::GetU32(block + kOuterIndexAt) & 15));
  // Running ScrambleBytes again with the same key and frame restores the bytes. The outer layer
  // must go first, as the inner frame is hidden beneath it.
  ScrambleBytes(keys.machineKey, outerFrame, block + kInnerAreaAt, kBlockSize - kInnerAreaAt);
  const uint32_t innerFrame = kem::GetU32(block + kInnerAreaAt + (kem::GetU32(block + kInnerIndexAt) & 31));
  ScrambleBytes(keys.machineKey, innerFrame, block + kRecordAt, kBlockSize - kRecordAt);
  LoadMediaPath(block + kRecordAt, &out->record);
  if (!IsWellFormed(out->record)) return kErrUndecodable;
  if (innerFrame != keys.runFrame) {
    // Only the current-run bit goes: a grant byte of 0x03 becomes 0x01, so a grant that is not
    // tied to the run survives.
    out->record.readGrant &= static_cast<uint8_t>(~kGrantedThisRun);
    out->record.writeGrant &= static_cast<uint8_t>(~kGrantedThisRun);
  }
  out->obscured = true;
  return kOk;
}

int32_t CombinePathArguments(const DecodedPath* folder, const DecodedPath* relative,
                             std::optional<std::string_view> root, bool allowEmptyName, MediaPath* out) {
  if (!folder) return kErrMissingFolderArg;
  if (!relative) return kErrMissingRelativeArg;
  if (!out) return kErrMissingResult;
  const MediaPath& a = folder->record;
  const MediaPath& b = relative->record;
  if (!IsWellFormed(a) || !IsWellFormed(b)) return kErrUndecodable;

  const bool bothObscured = folder->obscured && relative->obscured;
  const std::string head = FolderPart(a);
  // Drops the relative argument's own folder part, just as FolderPart(a) drops the folder
  // argument's relative part and name. The well-formed check above keeps this substr in range.
  const std::string tail = FullPath(b).substr(b.folderLength);
  if (head.size() + tail.size() + 1 > kMaxPath) return kErrResolvedTooLong;

  MediaPath result;
  std::memset(&result, 0, sizeof result);
  // The grants belong to one exact path, so the offsets must agree along with the text. The copied
  // valid has no lasting effect, because RecheckMediaPath computes it anew.
  if (bothObscured && a.folderLength == b.folderLength && a.nameOffset == b.nameOffset &&
      EqualIgnoringCase(FullPath(a), FullPath(b))) {
    result.readGrant = b.readGrant;
    result.writeGrant = b.writeGrant;
    result.valid = b.valid;
    result.placeFlags = b.placeFlags;
  }
  std::memcpy(result.path, head.data(), head.size());
  std::memcpy(result.path + head.size(), tail.data(), tail.size());
  // Folds the relative part into the folder part. With the head "C:\m\" (5) and the relative part
  // "sub\" (4), both offsets become 9 and the folder part reads "C:\m\sub\".
  const uint32_t nameAt = static_cast<uint32_t>(head.size() + (b.nameOffset - b.folderLength));
  result.folderLength = nameAt;
  result.nameOffset = nameAt;
  // Must run before the place rules below, which only ever clear valid; run later, it would set
  // valid again for a plain path outside a media folder.
  RecheckMediaPath(&result, allowEmptyName);

  const std::string full = FullPath(result);
  // Searches the folder part alone, so the file name plays no role. The marker's two separators
  // make it match a whole component: "C:\zkpMedia\" matches, "C:\zkpMedia2\" does not.
  if (ContainsIgnoringCase(std::string_view(full).substr(0, nameAt), kMediaFolderMarker) >= 0) {
    result.placeFlags |= kInMediaFolder;
    result.readGrant |= kGranted | kGrantedThisRun;
  } else {
    result.placeFlags &= static_cast<uint8_t>(~kInMediaFolder);
    // The call still gives kOk here, so callers must test valid or go through ResolveAcceptedPath.
    if (!bothObscured) result.valid = 0;
  }
  // An empty root contains nothing: an unknown root never grants writing.
  if (root && !root->empty() && HasPrefixIgnoringCase(full, *root)) {
    result.placeFlags |= kInsideRoot;
    result.writeGrant |= kGranted | kGrantedThisRun;
  } else {
    // Clears the place flag only; a write grant carried over from the relative record stays.
    result.placeFlags &= static_cast<uint8_t>(~kInsideRoot);
  }
  *out = result;
  return kOk;
}

int32_t ResolvePathArguments(std::optional<std::string_view> folder, std::optional<std::string_view> relative,
                             const PathKeys& keys, std::optional<std::string_view> root, bool allowEmptyName,
                             MediaPath* out) {
  if (!folder) return kErrMissingFolderArg;
  if (!relative) return kErrMissingRelativeArg;
  if (!out) return kErrMissingResult;
  DecodedPath b;
  int32_t code = DecodePathText(*relative, keys, &b);
  if (code != kOk) return code;
  DecodedPath a;
  code = DecodePathText(*folder, keys, &a);
  if (code != kOk) return code;
  return CombinePathArguments(&a, &b, root, allowEmptyName, out);
}

int32_t ResolveAcceptedPath(std::optional<std::string_view> folder, std::optional<std::string_view> relative,
                            const PathKeys& keys, std::optional<std::string_view> root, bool allowEmptyName,
                            MediaPath* out) {
  const int32_t code = ResolvePathArguments(folder, relative, keys, root, allowEmptyName, out);
  if (code != kOk) return code;
  // The record has already been written to out when kErrNotAcceptable is given.
  return out->valid ? kOk : kErrNotAcceptable;
}

int32_t DerivedFolderName(std::string_view hexText, const PathKeys& keys, std::string* name) {
  if (hexText.size() < 32) return kErrDerivedTextShort;
  if (hexText.size() > 32) return kErrDerivedTextLong;
  uint8_t bytes[16];
  for (size_t i = 0; i < 32; ++i) {
    const char c = hexText[i];
    int nibble;
    if (c >= '0' && c <= '9') {
      nibble = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      nibble = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      nibble = c - 'A' + 10;
    } else {
      return kErrDerivedTextDigit;
    }
    if (i % 2 == 0) {
      // The even digit assigns the whole byte, which also initializes it, and the odd digit is
      // then merged in: "3f" gives 0x30, then 0x3f.
      bytes[i / 2] = static_cast<uint8_t>(nibble << 4);
    } else {
      bytes[i / 2] = static_cast<uint8_t>(bytes[i / 2] | nibble);
    }
  }
  // Ties the name to the machine key and the derived folder frame: the same text gives another
  // name when either changes the scrambling.
  ScrambleBytes(keys.machineKey, keys.settings.derivedFolderFrame, bytes, sizeof bytes);
  *name = PackDerivedName(bytes);
  return kOk;
}

// Uses each of the 128 input bits exactly once: 80 in the first 16 characters, 40 in the next 8,
// and 8 in the last 2. Different inputs therefore give different names.
std::string PackDerivedName(const uint8_t bytes[16]) {
  std::string name;
  for (int i = 0; i < 16; ++i) name.push_back(kNameAlphabet[bytes[i] & 31]);
  for (int i = 0; i < 8; ++i) {
    // For the bytes 0x60 and 0x80 the low part is 3 and the high part 2 << 3, making index 19, the
    // character '0'.
    const int index = ((bytes[2 * i] >> 5) & 7) | (((bytes[2 * i + 1] >> 6) & 3) << 3);
    name.push_back(kNameAlphabet[index]);
  }
  for (int half = 0; half < 2; ++half) {
    int index = 0;
    // Takes the bit the pairs above left out. Index bit 0 stays 0, so the index is even and at
    // most 30.
    for (int k = 0; k < 4; ++k) index |= ((bytes[8 * half + 2 * k + 1] >> 5) & 1) << (4 - k);
    name.push_back(kNameAlphabet[index]);
  }
  return name;
}

}  // namespace sandbox
