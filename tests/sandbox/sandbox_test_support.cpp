/*
 * Turns the parts of a block into an obscured text and back. MakeText places the frames, scrambles
 * the record with the inner frame, then scrambles everything from byte 24 with the outer one, and
 * puts the check in front of the hex body. OpenText goes the other way and has to start with the
 * outer frame, because the inner index and frame lie under the outer scrambling.
 */
#include "tests/sandbox/sandbox_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sandbox/errors.h"
#include "sandbox/path_scrambler.h"
#include "platform/siphash.h"

namespace sandbox {
namespace testing_support {

namespace {

// Lowest byte first: 0x12345678 is stored as 78 56 34 12.
void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const uint8_t* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

}  // namespace

PathKeys Keys(uint8_t fill, uint32_t runFrame) {
  PathKeys keys;
  std::memset(keys.machineKey, fill, sizeof keys.machineKey);
  keys.runFrame = runFrame;
  keys.settings = SandboxSettings::Defaults();
  return keys;
}

std::string CheckFor(const std::string& body, const PathKeys& keys) {
  uint8_t key[16];
  std::memcpy(key, keys.machineKey, 8);
  std::memcpy(key + 8, keys.settings.pathCheckKey, 8);
  // The hash is cut to its low 32 bits, which give eight characters, highest four bits first.
  const uint32_t check =
      static_cast<uint32_t>(platform::SipHash24(key, reinterpret_cast<const uint8_t*>(body.data()), body.size()));
  std::string text;
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kHexAlphabet[(check >> shift) & 15]);
  return text;
}

std::string MakeText(const Block& parts, const PathKeys& keys) {
  uint8_t block[kBlockSize] = {};
  Put32(block + 20, parts.outerIndex);
  // The mask keeps the offset within 0 to 15, so the frame ends at byte 18 at the latest, before
  // the index at 20. An index of 0x25 puts it at byte 5.
  Put32(block + (parts.outerIndex & 15), parts.outerFrame);
  Put32(block + 60, parts.innerIndex);
  // Offsets 0 to 31 from byte 24 end at byte 58 at the latest, clear of the inner index at 60.
  Put32(block + 24 + (parts.innerIndex & 31), parts.innerFrame);
  StoreMediaPath(parts.record, block + 64);
  ScrambleBytes(keys.machineKey, parts.innerFrame, block + 64, 272);
  ScrambleBytes(keys.machineKey, parts.outerFrame, block + 24, 312);
  std::string body;
  for (uint8_t byte : block) {
    body.push_back(kHexAlphabet[byte >> 4]);
    body.push_back(kHexAlphabet[byte & 15]);
  }
  return CheckFor(body, keys) + body;
}

bool OpenText(const std::string& text, const PathKeys& keys, Block* parts) {
  if (text.size() != kObscuredLength) return false;
  uint8_t block[kBlockSize];
  for (size_t i = 0; i < kBlockSize; ++i) {
    const char* high = std::strchr(kHexAlphabet, text[8 + 2 * i]);
    const char* low = std::strchr(kHexAlphabet, text[9 + 2 * i]);
    // strchr also finds the terminating zero, so a zero character in the text would pass the null
    // tests; looking at the character found rejects it.
    if (!high || !low || !*high || !*low) return false;
    block[i] = static_cast<uint8_t>(((high - kHexAlphabet) << 4) | (low - kHexAlphabet));
  }
  parts->outerIndex = Get32(block + 20);
  parts->outerFrame = Get32(block + (parts->outerIndex & 15));
  ScrambleBytes(keys.machineKey, parts->outerFrame, block + 24, 312);
  parts->innerIndex = Get32(block + 60);
  parts->innerFrame = Get32(block + 24 + (parts->innerIndex & 31));
  ScrambleBytes(keys.machineKey, parts->innerFrame, block + 64, 272);
  LoadMediaPath(block + 64, &parts->record);
  return true;
}

MediaPath Record(const std::string& folder, const std::string& relative, const std::string& name,
                 uint8_t readGrant, uint8_t writeGrant) {
  MediaPath record;
  // A fatal assertion needs a function returning void, so this one is an EXPECT.
  EXPECT_EQ(MakeMediaPath(folder, relative, name, true, &record), kOk);
  record.readGrant = readGrant;
  record.writeGrant = writeGrant;
  return record;
}

}  // namespace testing_support
}  // namespace sandbox
