// The path scrambler against register states worked out by hand from the
// register rules: loading, one step of each kind, and the keystream of a
// few bytes.
#include "sandbox/path_scrambler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace sandbox {
namespace {

::testing::AssertionResult SameRegisters(const ScramblerRegisters& actual, const ScramblerRegisters& expected) {
  if (actual.r1 == expected.r1 && actual.r2 == expected.r2 && actual.r3 == expected.r3) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hex << "registers " << actual.r1 << " " << actual.r2 << " "
                                       << actual.r3 << ", expected " << expected.r1 << " " << expected.r2 << " "
                                       << expected.r3;
}

TEST(PathScrambler, LoadFillsTheRegistersFromTheKeyBitsLowestFirst) {
  // Key bits 0 and 18 (register 1's ends), 19 and 40 (register 2's), 41
  // and 63 (register 3's): byte 0 bit 0; byte 2 bits 2 and 3; byte 5 bits
  // 0 and 1; byte 7 bit 7.
  const uint8_t key[8] = {0x01, 0x00, 0x0C, 0x00, 0x00, 0x03, 0x00, 0x80};
  EXPECT_TRUE(SameRegisters(PathScrambler::Load(key), {0x40001, 0x200001, 0x400001}));
  const uint8_t ones[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  EXPECT_TRUE(SameRegisters(PathScrambler::Load(ones), {0x7ffff, 0x3fffff, 0x7fffff}));
}

// One output step: the majority of the three clocking bits (9, 11, 11)
// decides which registers shift; a shifting register drops its top bit and
// takes the XOR of its taps (before the shift) as its new low bit; the
// output is the XOR of the low bits afterwards.
TEST(PathScrambler, OutputStepClocksByMajorityAndFeedsBackTheTaps) {
  struct Case {
    const char* why;
    ScramblerRegisters before;
    ScramblerRegisters after;
    int output;
  };
  const Case cases[] = {
      // All clocking bits 0: all three shift.
      {"register 1 tap 13", {0x02000, 0, 0}, {0x04001, 0, 0}, 1},
      {"register 1 tap 18 falls off the top", {0x40000, 0, 0}, {0x00001, 0, 0}, 1},
      {"register 1 bit 15 is no tap", {0x08000, 0, 0}, {0x10000, 0, 0}, 0},
      {"register 1 taps 16 and 17 cancel", {0x30000, 0, 0}, {0x60000, 0, 0}, 0},
      {"register 2 tap 12", {0, 0x001000, 0}, {0, 0x002001, 0}, 1},
      {"register 2 tap 21 falls off the top", {0, 0x200000, 0}, {0, 0x000001, 0}, 1},
      {"register 2 tap 20", {0, 0x100000, 0}, {0, 0x200001, 0}, 1},
      {"register 2 bit 17 is no tap", {0, 0x020000, 0}, {0, 0x040000, 0}, 0},
      {"register 3 tap 17", {0, 0, 0x020000}, {0, 0, 0x040001}, 1},
      {"register 3 tap 22 falls off the top", {0, 0, 0x400000}, {0, 0, 0x000001}, 1},
      {"register 3 tap 21", {0, 0, 0x200000}, {0, 0, 0x400001}, 1},
      {"register 3 bit 19 is no tap", {0, 0, 0x080000}, {0, 0, 0x100000}, 0},
      // Majority 1 from clocking bits 1, 1, 0: registers 1 and 2 shift.
      {"1 and 2 clock", {0x200, 0x800, 0x1}, {0x400, 0x1000, 0x1}, 1},
      {"1 and 3 clock", {0x200, 0x1, 0x800}, {0x400, 0x1, 0x1000}, 1},
      {"2 and 3 clock", {0x1, 0x800, 0x800}, {0x1, 0x1000, 0x1000}, 1},
      // Majority 0 from 1, 0, 0: register 1 keeps its state.
      {"only 2 and 3 clock", {0x200, 0x1, 0x1}, {0x200, 0x2, 0x2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PathScrambler scrambler(c.before);
    EXPECT_EQ(scrambler.OutputBit(), c.output);
    EXPECT_TRUE(SameRegisters(scrambler.registers(), c.after));
  }
}

// A mixing step takes register 2's clocking bit as the majority, then the
// frame bit flips every low bit.
TEST(PathScrambler, MixStepLetsRegisterTwoDecideAndFlipsLowBitsOnFrameBits) {
  struct Case {
    const char* why;
    ScramblerRegisters before;
    int frameBit;
    ScramblerRegisters after;
  };
  const Case cases[] = {
      // Clocking bits 1, 0, 1: the output step would shift 1 and 3; here
      // only register 2 (bit 0 like the majority it sets) shifts.
      {"register 2 alone decides", {0x200, 0x1, 0x800}, 0, {0x200, 0x2, 0x800}},
      {"then frame bit 1 flips every low bit", {0x200, 0x1, 0x800}, 1, {0x201, 0x3, 0x801}},
      // Clocking bits 0, 1, 0: only register 2 shifts.
      {"register 2 clocks alone", {0x1, 0x800, 0x1}, 0, {0x1, 0x1000, 0x1}},
      // The loaded key of the load test: clocking bits 0, 0, 0, all shift,
      // each top bit is a tap and comes back as the low bit.
      {"loaded key", {0x40001, 0x200001, 0x400001}, 0, {0x3, 0x3, 0x3}},
      {"loaded key, frame bit 1", {0x40001, 0x200001, 0x400001}, 1, {0x2, 0x2, 0x2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ScramblerRegisters registers = c.before;
    PathScrambler::MixStep(&registers, c.frameBit);
    EXPECT_TRUE(SameRegisters(registers, c.after));
  }
}

// From registers (1, 0, 0x801), worked out step by step:
//   steps 1-9: clocking bits (0, 0, 1), majority 0: registers 1 and 2
//     shift (register 1's bit climbs from 0 to 9), register 3 keeps 0x801;
//     output 1 each time.
//   step 10: clocking bits (1, 0, 1), majority 1: register 1 goes to bit
//     10, register 3 to 0x1002 (bits 12, 1), register 2 stays; output 0.
//   steps 11-13: all clocking bits 0, all shift; register 1 at bits 11,
//     12, 13, register 3 at {13,2}, {14,3}, {15,4}; output 0.
//   step 14: register 1 shifts its tap 13 out: bits {14, 0}; register 3
//     {16, 5}; output 1.
//   step 15: register 1 {15, 1}, register 3 {17, 6}; output 0.
//   step 16: register 3 shifts its tap 17: {18, 7, 0}; output 1.
// So the output bits are 1 1 1 1 1 1 1 1, 1 0 0 0 0 1 0 1. The running byte
// after each bit of byte 0 is 01 03 07 0F 1F 3F 7F FF, whose XOR is AA; of
// byte 1, FF FE FC F8 F0 E1 C2 85, whose XOR is 53.
TEST(PathScrambler, ScrambleXorsEveryRunningByteIntoItsByte) {
  PathScrambler scrambler(ScramblerRegisters{0x1, 0x0, 0x801});
  uint8_t bytes[2] = {0x00, 0xff};
  scrambler.Scramble(bytes, sizeof bytes);
  EXPECT_EQ(bytes[0], 0xAA);
  EXPECT_EQ(bytes[1], 0x53 ^ 0xff);
}

// Registers (0, 0, 0x7fffff): register 3's clocking bit is 1 and outvoted
// forever, so it never moves and every output bit is 1. The running byte
// is FF from the second byte on, XORed in eight times: no change.
TEST(PathScrambler, ScrambleCarriesTheRunningByteAcrossBytes) {
  PathScrambler scrambler(ScramblerRegisters{0, 0, 0x7fffff});
  uint8_t bytes[3] = {0x00, 0x00, 0x5a};
  scrambler.Scramble(bytes, sizeof bytes);
  EXPECT_EQ(bytes[0], 0xAA);
  EXPECT_EQ(bytes[1], 0x00);
  EXPECT_EQ(bytes[2], 0x5a);
}

TEST(PathScrambler, ScramblingTwiceGivesTheBytesBackAndKeyAndFrameMatter) {
  const uint8_t key[8] = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0};
  uint8_t clear[64];
  for (size_t i = 0; i < sizeof clear; ++i) clear[i] = static_cast<uint8_t>(i * 7);
  uint8_t once[64];
  std::memcpy(once, clear, sizeof once);
  ScrambleBytes(key, 0x12345, once, sizeof once);
  EXPECT_NE(std::memcmp(once, clear, sizeof once), 0);
  uint8_t twice[64];
  std::memcpy(twice, once, sizeof twice);
  ScrambleBytes(key, 0x12345, twice, sizeof twice);
  EXPECT_EQ(std::memcmp(twice, clear, sizeof twice), 0);

  // Only the frame's low 22 bits count, each of them does.
  uint8_t high[64];
  std::memcpy(high, clear, sizeof high);
  ScrambleBytes(key, 0x12345 | 0xffc00000u, high, sizeof high);
  EXPECT_EQ(std::memcmp(high, once, sizeof high), 0);
  for (uint32_t bit : {0u, 1u, 21u}) {
    SCOPED_TRACE(bit);
    uint8_t other[64];
    std::memcpy(other, clear, sizeof other);
    ScrambleBytes(key, 0x12345 ^ (1u << bit), other, sizeof other);
    EXPECT_NE(std::memcmp(other, once, sizeof other), 0);
  }
  uint8_t otherKey[8];
  std::memcpy(otherKey, key, sizeof otherKey);
  otherKey[7] ^= 0x80;
  uint8_t keyed[64];
  std::memcpy(keyed, clear, sizeof keyed);
  ScrambleBytes(otherKey, 0x12345, keyed, sizeof keyed);
  EXPECT_NE(std::memcmp(keyed, once, sizeof keyed), 0);
}

}  // namespace
}  // namespace sandbox
