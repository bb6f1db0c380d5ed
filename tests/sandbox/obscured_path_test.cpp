// Obscured path texts: their layout, decoding under another run frame,
// and that a text whose body, grants or key differ is refused.
#include "sandbox/obscured_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sandbox/errors.h"
#include "sandbox/path_scrambler.h"
#include "tests/sandbox/sandbox_test_support.h"

namespace sandbox {
namespace {

using testing_support::Block;
using testing_support::CheckFor;
using testing_support::Keys;
using testing_support::MakeText;
using testing_support::OpenText;
using testing_support::Record;

// Makes obscured texts, changes chosen parts of them and checks what decoding makes of the result.
// A text is an 8-character check followed by a scrambled block, which holds two frames with their
// indices and the path record. OpenText and MakeText from the test support take a text apart and
// put a block together again with a fitting check, so a test can alter a single field and still
// get past the check. Two refusals are told apart throughout: kErrTextTooLong means that the text
// was not taken for an obscured one, kErrUndecodable that it was but its record is malformed.
constexpr uint32_t kFrame = 0x2a5c3f;

TEST(ObscuredPath, TextIsTheBlockInTheHexAlphabetWithTheRunFrameInside) {
  const PathKeys keys = Keys(0x5a, kFrame);
  std::string text;
  ASSERT_EQ(ObscurePath("C:\\Users\\bob\\", "pics\\", "photo.jpg", 3, 1, keys, &text), kOk);
  // The body is 336 bytes, 64 before the record and 272 for the record, at two characters a byte:
  // 8 + 672 = 680.
  ASSERT_EQ(text.size(), 680u);
  EXPECT_EQ(text.find_first_not_of(kHexAlphabet), std::string::npos);
  // The check covers the body in its written form, the 672 characters after it.
  EXPECT_EQ(text.substr(0, 8), CheckFor(text.substr(8), keys));

  Block block;
  ASSERT_TRUE(OpenText(text, keys, &block));
  EXPECT_EQ(block.innerFrame, kFrame);
  // Frames are 22 bits wide; kFrame fits as well.
  EXPECT_LT(block.outerFrame, 1u << 22);
  EXPECT_STREQ(block.record.path, "C:\\Users\\bob\\pics\\photo.jpg");
  // "C:\Users\bob\" has 13 characters, and "pics\" brings the start of the name to 18.
  EXPECT_EQ(block.record.folderLength, 13u);
  EXPECT_EQ(block.record.nameOffset, 18u);
  EXPECT_EQ(block.record.readGrant, 3);
  EXPECT_EQ(block.record.writeGrant, 1);
  EXPECT_EQ(block.record.valid, 1);

  // Made again, the frames and filler are new, the path the same.
  std::string again;
  ASSERT_EQ(ObscurePath("C:\\Users\\bob\\", "pics\\", "photo.jpg", 3, 1, keys, &again), kOk);
  EXPECT_NE(again, text);
  Block second;
  ASSERT_TRUE(OpenText(again, keys, &second));
  EXPECT_STREQ(second.record.path, block.record.path);
  // The path takes 27 characters and its terminator, so the comparison covers the remaining 232
  // bytes of the field. They are filled anew for each text, which keeps equal paths from giving
  // equal bytes.
  const size_t end = std::strlen(block.record.path) + 1;
  EXPECT_NE(std::memcmp(block.record.path + end, second.record.path + end, sizeof block.record.path - end), 0);
}

TEST(ObscuredPath, DecodeReadsTheFramesAtTheirIndices) {
  const PathKeys keys = Keys(0x21, kFrame);
  struct Case {
    uint32_t outerIndex;
    uint32_t innerIndex;
  };
  // Lowest and highest offsets, and indices whose higher bits are ignored.
  const Case cases[] = {{0, 0}, {15, 31}, {0xfffffff7u, 0x12345670u}, {0x10, 0x20}};
  // The offsets go up to 15 for the outer index and 31 for the inner one, so 0xfffffff7 counts as
  // 7, 0x12345670 as 16, and 0x10 and 0x20 both as 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outerIndex);
    const Block block{c.outerIndex, 0x1b3d5f, c.innerIndex, kFrame,
                      Record("C:\\Data\\", "", "a.jpg", 3, 3)};
    DecodedPath decoded;
    ASSERT_EQ(DecodePathText(MakeText(block, keys), keys, &decoded), kOk);
    EXPECT_TRUE(decoded.obscured);
    EXPECT_STREQ(decoded.record.path, "C:\\Data\\a.jpg");
    EXPECT_EQ(decoded.record.readGrant, 3);
    EXPECT_EQ(decoded.record.writeGrant, 3);
  }
}

TEST(ObscuredPath, AnotherRunFrameKeepsOnlyTheLastingGrants) {
  const PathKeys maker = Keys(0x33, kFrame);
  // One differing bit is enough to make it another run.
  const PathKeys reader = Keys(0x33, kFrame ^ 0x100);
  struct Case {
    uint8_t read, write, sameRunRead, sameRunWrite, otherRunRead, otherRunWrite;
  };
  // Bit 0 of a grant lasts and bit 1 holds for the same run only: 3 becomes 1, 2 becomes 0, and 1
  // stays 1. The path itself can be read in either run.
  const Case cases[] = {{3, 3, 3, 3, 1, 1}, {2, 1, 2, 1, 0, 1}, {0, 0, 0, 0, 0, 0}, {1, 2, 1, 2, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.read) * 10 + c.write);
    std::string text;
    ASSERT_EQ(ObscureFullPath("C:\\Users\\bob\\a.jpg", c.read, c.write, maker, &text), kOk);
    DecodedPath same;
    ASSERT_EQ(DecodePathText(text, maker, &same), kOk);
    EXPECT_EQ(same.record.readGrant, c.sameRunRead);
    EXPECT_EQ(same.record.writeGrant, c.sameRunWrite);
    DecodedPath other;
    ASSERT_EQ(DecodePathText(text, reader, &other), kOk);
    EXPECT_TRUE(other.obscured);
    EXPECT_STREQ(other.record.path, "C:\\Users\\bob\\a.jpg");
    EXPECT_EQ(other.record.readGrant, c.otherRunRead);
    EXPECT_EQ(other.record.writeGrant, c.otherRunWrite);
  }
}

// A changed text is read as a plain path, and 680 characters are far too
// long for one.
TEST(ObscuredPath, AChangedTextIsNoObscuredPath) {
  const PathKeys keys = Keys(0x44, kFrame);
  std::string text;
  ASSERT_EQ(ObscureFullPath("C:\\Users\\bob\\a.jpg", 1, 0, keys, &text), kOk);
  struct Case {
    const char* why;
    size_t at;
  };
  // Positions are in characters: 8 for the check, then two for each byte of the body. The record
  // starts at body byte 64, so its first byte, the read grant, lies at characters 136 and 137.
  const Case cases[] = {
      {"check character", 3},       {"clear random byte", 8},  {"outer index", 8 + 2 * 20},
      {"inner frame area", 8 + 50}, {"record grant byte", 8 + 2 * 64 + 1},
      {"path byte", 8 + 2 * 80},    {"last character", 679},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string changed = text;
    const char* at = std::strchr(kHexAlphabet, changed[c.at]);
    // Moves on to the next character of the alphabet, from the last round to the first. The text
    // stays valid hex and surely differs, so it is the check that has to notice.
    changed[c.at] = kHexAlphabet[((at - kHexAlphabet) + 1) % 16];
    DecodedPath decoded;
    EXPECT_EQ(DecodePathText(changed, keys, &decoded), kErrTextTooLong);
    EXPECT_FALSE(decoded.obscured);
  }
  // A character outside the alphabet, the same letter in the other case.
  std::string cased = text;
  cased[100] = static_cast<char>(cased[100] ^ 0x20);
  DecodedPath decoded;
  EXPECT_EQ(DecodePathText(cased, keys, &decoded), kErrTextTooLong);
  EXPECT_EQ(DecodePathText(text.substr(0, 679), keys, &decoded), kErrTextTooLong);
}

// Whoever can unscramble a text cannot raise its grants: without the
// machine key the check cannot be made again.
TEST(ObscuredPath, RaisedGrantsNeedTheKeyedCheck) {
  const PathKeys keys = Keys(0x55, kFrame);
  std::string text;
  ASSERT_EQ(ObscureFullPath("C:\\Users\\bob\\a.jpg", 0, 0, keys, &text), kOk);
  Block block;
  ASSERT_TRUE(OpenText(text, keys, &block));
  block.record.readGrant = 3;
  block.record.writeGrant = 3;
  const std::string forged = MakeText(block, keys);
  // The altered body under the check of the unaltered one.
  const std::string oldCheck = text.substr(0, 8) + forged.substr(8);
  DecodedPath decoded;
  EXPECT_EQ(DecodePathText(oldCheck, keys, &decoded), kErrTextTooLong);
  EXPECT_FALSE(decoded.obscured);
  // A check keyed with another machine key (or the built-in part alone)
  // fails as well.
  EXPECT_EQ(DecodePathText(CheckFor(forged.substr(8), Keys(0, kFrame)) + forged.substr(8), keys, &decoded),
            kErrTextTooLong);
  // With the right check it would pass: the check is all that refuses it.
  ASSERT_EQ(DecodePathText(forged, keys, &decoded), kOk);
  // The raised grant comes through, which shows that the forged body was sound and that the
  // refusals above came from the check alone.
  EXPECT_EQ(decoded.record.readGrant, 3);
}

TEST(ObscuredPath, TextsOfAnotherMachineOrSettingAreRefused) {
  const PathKeys keys = Keys(0x66, kFrame);
  std::string text;
  ASSERT_EQ(ObscureFullPath("C:\\Users\\bob\\a.jpg", 3, 3, keys, &text), kOk);
  DecodedPath decoded;
  PathKeys otherMachine = keys;
  // A single differing bit in the machine key, or in the setting's check key below, must change
  // the check.
  otherMachine.machineKey[7] ^= 1;
  EXPECT_EQ(DecodePathText(text, otherMachine, &decoded), kErrTextTooLong);
  PathKeys otherSetting = keys;
  otherSetting.settings.pathCheckKey[0] ^= 1;
  EXPECT_EQ(DecodePathText(text, otherSetting, &decoded), kErrTextTooLong);
  // The text itself was good all along, so the refusals above are due to the changed keys.
  EXPECT_EQ(DecodePathText(text, keys, &decoded), kOk);
}

TEST(ObscuredPath, ADecodedRecordMustBeWellFormed) {
  const PathKeys keys = Keys(0x77, kFrame);
  struct Case {
    const char* why;
    uint32_t folderLength;
    uint32_t nameOffset;
    bool terminated;
    int32_t code;
  };
  // The path is 13 characters long. An offset of 13 points at the terminator and gives an empty
  // name, which is allowed; 14 lies beyond it.
  const Case cases[] = {
      {"well formed", 8, 8, true, kOk},
      {"name at the terminator", 8, 13, true, kOk},
      {"name past the end", 8, 14, true, kErrUndecodable},
      {"folder past the name", 9, 8, true, kErrUndecodable},
      {"no terminator", 8, 8, false, kErrUndecodable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    MediaPath record = Record("C:\\Data\\", "", "a.jpg");  // 13 characters
    record.folderLength = c.folderLength;
    record.nameOffset = c.nameOffset;
    // Fills the whole field, so that no zero byte ends the path.
    if (!c.terminated) std::memset(record.path, 'p', sizeof record.path);
    DecodedPath decoded;
    // MakeText computes a fitting check for the bad record too, so decoding gets as far as the
    // record and answers kErrUndecodable.
    EXPECT_EQ(DecodePathText(MakeText({1, 2, 3, kFrame, record}, keys), keys, &decoded), c.code);
  }
}

TEST(ObscuredPath, OnlyAcceptablePathsAreObscured) {
  const PathKeys keys = Keys(0x88, kFrame);
  std::string text;
  EXPECT_EQ(ObscurePath("C:\\a\\", "..\\", "b.jpg", 0, 0, keys, &text), kErrNotAcceptable);
  EXPECT_EQ(ObscurePath("C:", "", "b.jpg", 0, 0, keys, &text), kErrNotAcceptable);
  // The folder's 5 characters and the name's 255 make 260, which leaves no room for the
  // terminator.
  EXPECT_EQ(ObscurePath("C:\\a\\", "", std::string(255, 'b'), 0, 0, keys, &text), kErrBuildFailed);
  EXPECT_EQ(ObscureFullPath("\\a.jpg", 0, 0, keys, &text), kErrLeadingSeparator);
  EXPECT_EQ(ObscureFullPath("C:\\windows\\VuZeduvi Modlet.PRF", 0, 0, keys, &text), kErrNotAcceptable);
  // None of the refused calls may have written to the text.
  EXPECT_TRUE(text.empty());
  // A folder alone is fine: empty names are allowed.
  ASSERT_EQ(ObscurePath("C:\\a\\", "", "", 0, 0, keys, &text), kOk);
  DecodedPath decoded;
  ASSERT_EQ(DecodePathText(text, keys, &decoded), kOk);
  EXPECT_STREQ(decoded.record.path, "C:\\a\\");
  EXPECT_EQ(decoded.record.nameOffset, 5u);
}

// The 16 bytes hold 128 bits, and 26 characters of five bits have room for 130. The low five bits
// of a byte go to the character at its own position, and the three high bits are spread over
// characters 17 to 26.
TEST(DerivedFolderName, PacksAllBitsOfTheScrambledBytesOnce) {
  // Each row sets a few bits; the expected characters are indices into the
  // name alphabet, worked out from the packing rules.
  struct Case {
    const char* why;
    // Rows that need only one byte name it twice with the same value, so setting it a second time
    // changes nothing.
    int byteIndex[2];
    uint8_t value[2];
    int expected[26];
  };
  const Case cases[] = {
      {"byte 0 all ones: low 5 bits, then bits 5-7 in character 17",
       {0, 0}, {0xff, 0xff},
       {31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"byte 1 bits 5-7: bits 6-7 in character 17, bit 5 in character 25",
       {1, 1}, {0xe0, 0xe0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 16, 0}},
      {"bytes 3 and 5 bit 5: index bits 3 and 2 of character 25",
       {3, 5}, {0x20, 0x20},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0}},
      {"byte 15 bit 5 and byte 14 bit 7: characters 26 and 24",
       {15, 14}, {0x21, 0x80},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2}},
      {"byte 7 bits 5 and 6", {7, 7}, {0x60, 0x60},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    uint8_t bytes[16] = {};
    bytes[c.byteIndex[0]] = c.value[0];
    bytes[c.byteIndex[1]] = c.value[1];
    std::string expected;
    for (int index : c.expected) expected.push_back(kNameAlphabet[index]);
    EXPECT_EQ(PackDerivedName(bytes), expected);
  }
}

TEST(DerivedFolderName, IsTheSameOnOneMachineAndDiffersBetweenMachines) {
  const PathKeys keys = Keys(0x99, kFrame);
  std::string first;
  ASSERT_EQ(DerivedFolderName("0123456789abcdefABCDEF0123456789", keys, &first), kOk);
  EXPECT_EQ(first.size(), 26u);
  EXPECT_EQ(first.find_first_not_of(kNameAlphabet), std::string::npos);
  std::string again;
  ASSERT_EQ(DerivedFolderName("0123456789ABCDEFabcdef0123456789", keys, &again), kOk);
  EXPECT_EQ(again, first);  // hex digits in either case

  // Worked through the parts: the 16 bytes, scrambled, then packed.
  uint8_t bytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                       0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89};
  // Uses a fixed frame in place of the run frame; this is why the name stays the same from run to
  // run, as the last check below shows with run frame 7.
  ScrambleBytes(keys.machineKey, kDefaultDerivedFolderFrame, bytes, sizeof bytes);
  EXPECT_EQ(first, PackDerivedName(bytes));

  std::string otherMachine;
  ASSERT_EQ(DerivedFolderName("0123456789abcdefABCDEF0123456789", Keys(0x98, kFrame), &otherMachine), kOk);
  EXPECT_NE(otherMachine, first);
  std::string otherRun;  // the run frame plays no part
  ASSERT_EQ(DerivedFolderName("0123456789abcdefABCDEF0123456789", Keys(0x99, 7), &otherRun), kOk);
  EXPECT_EQ(otherRun, first);
}

TEST(DerivedFolderName, RefusesTextsThatAreNot32HexDigits) {
  const PathKeys keys = Keys(0x99, kFrame);
  // Length is judged apart from content: the last two rows have exactly 32 characters, so only the
  // "g" and the blank can get them refused.
  const struct {
    std::string text;
    int32_t code;
  } cases[] = {
      {std::string(31, 'a'), kErrDerivedTextShort},
      {"", kErrDerivedTextShort},
      {std::string(33, 'a'), kErrDerivedTextLong},
      {std::string(31, 'a') + "g", kErrDerivedTextDigit},
      {std::string(16, '0') + " " + std::string(15, '0'), kErrDerivedTextDigit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string name;
    EXPECT_EQ(DerivedFolderName(c.text, keys, &name), c.code);
  }
}

}  // namespace
}  // namespace sandbox
