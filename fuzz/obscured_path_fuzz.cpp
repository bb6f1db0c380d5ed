// The obscured path decoder over arbitrary texts, in memory. The first byte
// picks the form of the rest:
// - even: the rest is a script's argument text as it stands (a plain path,
//   or a text that looks obscured but whose check a script cannot make);
// - odd: the rest, cut or zero-filled to 336 bytes, is the clear block of
//   an obscured path (frames, indices and the path record, all arbitrary);
//   the target scrambles it as a maker with the machine key would and puts
//   the right check in front, so the decoder sees genuine texts carrying
//   any record at all.
// Checked: every result is success or one of the reader's codes; a record
// given back is well formed; a genuine text gives back its record exactly
// (losing this run's grants under another run frame) or is refused as
// undecodable; a text with one character changed no longer decodes as
// obscured; and the resolution of the text as both arguments is valid only
// for a safe path that lies in a media folder or came obscured.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "sandbox/errors.h"
#include "sandbox/media_path.h"
#include "sandbox/obscured_path.h"
#include "sandbox/path_scrambler.h"
#include "platform/siphash.h"

namespace {

using namespace sandbox;

constexpr char kRoot[] = "C:\\windows\\VuZeduvi Modlet Cache\\zkpMedia\\noSave\\";

PathKeys Keys() {
  PathKeys keys{};
  const uint8_t machine[8] = {0x13, 0x57, 0x9b, 0xdf, 0x02, 0x46, 0x8a, 0xce};
  std::memcpy(keys.machineKey, machine, 8);
  keys.runFrame = 0x2a5f3c;
  keys.settings = SandboxSettings::Defaults();
  return keys;
}

uint32_t Get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// The text of a clear block, made as the maker makes it.
std::string GenuineText(const uint8_t clear[kBlockSize], const PathKeys& keys) {
  uint8_t block[kBlockSize];
  std::memcpy(block, clear, kBlockSize);
  const uint32_t inner = Get32(block + 24 + (Get32(block + 60) & 31));
  const uint32_t outer = Get32(block + (Get32(block + 20) & 15));
  ScrambleBytes(keys.machineKey, inner, block + 64, kBlockSize - 64);
  ScrambleBytes(keys.machineKey, outer, block + 24, kBlockSize - 24);
  std::string body;
  for (uint8_t byte : block) {
    body.push_back(kHexAlphabet[byte >> 4]);
    body.push_back(kHexAlphabet[byte & 15]);
  }
  uint8_t macKey[16];
  std::memcpy(macKey, keys.machineKey, 8);
  std::memcpy(macKey + 8, keys.settings.pathCheckKey, 8);
  const uint32_t check =
      static_cast<uint32_t>(platform::SipHash24(macKey, reinterpret_cast<const uint8_t*>(body.data()), body.size()));
  std::string text;
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kHexAlphabet[(check >> shift) & 15]);
  return text + body;
}

bool IsReaderCode(int32_t code) {
  switch (code) {
    case kOk:
    case kErrTextTooLong:
    case kErrLeadingSeparator:
    case kErrUndecodable:
    case kErrSplitFailed:
    case kErrSplitAtFailed:
    case kErrBuildFailed:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const PathKeys keys = Keys();
  const bool genuine = data[0] & 1;
  std::string text;
  uint8_t clear[kBlockSize] = {};
  if (genuine) {
    std::memcpy(clear, data + 1, size - 1 < kBlockSize ? size - 1 : kBlockSize);
    text = GenuineText(clear, keys);
  } else {
    text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }

  DecodedPath decoded;
  const int32_t code = DecodePathText(text, keys, &decoded);
  kemfuzz::Require(IsReaderCode(code), "the decoder gives one of its codes");
  if (code == kOk) kemfuzz::Require(IsWellFormed(decoded.record), "a record given back is well formed");
  if (genuine) {
    MediaPath record;
    LoadMediaPath(clear + 64, &record);
    const uint32_t inner = Get32(clear + 24 + (Get32(clear + 60) & 31));
    if (!IsWellFormed(record)) {
      kemfuzz::Require(code == kErrUndecodable, "a malformed record in a genuine text is undecodable");
    } else {
      kemfuzz::Require(code == kOk && decoded.obscured, "a genuine text decodes as obscured");
      if (inner != keys.runFrame) {
        record.readGrant &= static_cast<uint8_t>(~kGrantedThisRun);
        record.writeGrant &= static_cast<uint8_t>(~kGrantedThisRun);
      }
      uint8_t expected[kMediaPathSize], got[kMediaPathSize];
      StoreMediaPath(record, expected);
      StoreMediaPath(decoded.record, got);
      kemfuzz::Require(std::memcmp(expected, got, kMediaPathSize) == 0, "a genuine text gives its record back");
    }
    // One character changed (to another of the alphabet) breaks the check.
    std::string changed = text;
    const size_t at = 8 + (size % (kObscuredLength - 8));
    changed[at] = changed[at] == kHexAlphabet[0] ? kHexAlphabet[1] : kHexAlphabet[0];
    DecodedPath other;
    DecodePathText(changed, keys, &other);
    kemfuzz::Require(!other.obscured, "a changed text does not decode as obscured");
  }

  MediaPath resolved;
  const int32_t resolvedCode = ResolvePathArguments(text, text, keys, std::string_view(kRoot), false, &resolved);
  if (resolvedCode == kOk && resolved.valid) {
    kemfuzz::Require(IsWellFormed(resolved), "a valid result is well formed");
    const std::string path = FullPath(resolved);
    kemfuzz::Require(IsPathSafe(path, FileName(resolved)), "a valid result is a safe path");
    const bool inMedia = ContainsIgnoringCase(path.substr(0, resolved.nameOffset), kMediaFolderMarker) >= 0;
    kemfuzz::Require(inMedia || decoded.obscured, "a valid plain path lies in a media folder");
    kemfuzz::Require(!(resolved.placeFlags & kInsideRoot) || HasPrefixIgnoringCase(path, kRoot),
                     "only a path in the root is inside it");
  }
  return 0;
}
