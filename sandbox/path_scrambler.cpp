/*
 * Three shift registers, filled from an 8-byte key and stirred with a frame number, yield one bit
 * per step, and those bits are folded into the data by XOR. The constructor brings the registers
 * to their starting state; each OutputBit then moves them on. Undoing a scramble therefore takes a
 * fresh object with the same key and frame, and the same split into Scramble calls.
 */
#include "sandbox/path_scrambler.h"

namespace sandbox {

namespace {

constexpr uint32_t kMask1 = (1u << 19) - 1;
constexpr uint32_t kMask2 = (1u << 22) - 1;
constexpr uint32_t kMask3 = (1u << 23) - 1;
constexpr uint32_t kTaps1 = (1u << 18) | (1u << 17) | (1u << 16) | (1u << 13);
constexpr uint32_t kTaps2 = (1u << 21) | (1u << 20) | (1u << 16) | (1u << 12);
constexpr uint32_t kTaps3 = (1u << 22) | (1u << 21) | (1u << 18) | (1u << 17);
constexpr int kClock1 = 9;
constexpr int kClock2 = 11;
constexpr int kClock3 = 11;
constexpr int kFrameSteps = 22;
constexpr int kWarmUpSteps = 100;

uint32_t Parity(uint32_t value) { return static_cast<uint32_t>(__builtin_parity(value)); }

uint32_t Bit(uint32_t reg, int bit) { return (reg >> bit) & 1; }

// The register shifted when `clocked` is 1, else as it was. Without a
// branch: the clocking bits are as good as random, so a branch would miss
// half the time.
uint32_t MaybeShift(uint32_t reg, uint32_t taps, uint32_t mask, uint32_t clocked) {
  // The feedback is the parity of the tapped bits before the shift, and the mask drops the bit
  // leaving the top: 1 << 18 in register 1 becomes 1.
  const uint32_t shifted = ((reg << 1) & mask) | Parity(reg & taps);
  const uint32_t keep = clocked - 1;  // all ones when not clocked
  return (shifted & ~keep) | (reg & keep);
}

// Shifts every register whose own clocking bit equals the majority of a,
// b and c.
void Step(ScramblerRegisters* r, uint32_t a, uint32_t b, uint32_t c) {
  // In an output step with clocking bits 1, 0, 0 the majority is 0, so register 1 stands still
  // while 2 and 3 shift.
  const uint32_t majority = (a & b) | (a & c) | (b & c);
  const uint32_t c1 = Bit(r->r1, kClock1);
  const uint32_t c2 = Bit(r->r2, kClock2);
  const uint32_t c3 = Bit(r->r3, kClock3);
  r->r1 = MaybeShift(r->r1, kTaps1, kMask1, (c1 ^ majority) ^ 1);
  r->r2 = MaybeShift(r->r2, kTaps2, kMask2, (c2 ^ majority) ^ 1);
  r->r3 = MaybeShift(r->r3, kTaps3, kMask3, (c3 ^ majority) ^ 1);
}

}  // namespace

ScramblerRegisters PathScrambler::Load(const uint8_t key[8]) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | key[i];
  ScramblerRegisters r;
  r.r1 = static_cast<uint32_t>(bits) & kMask1;
  r.r2 = static_cast<uint32_t>(bits >> 19) & kMask2;
  r.r3 = static_cast<uint32_t>(bits >> 41) & kMask3;
  return r;
}

void PathScrambler::MixStep(ScramblerRegisters* registers, int frameBit) {
  const uint32_t c1 = Bit(registers->r1, kClock1);
  const uint32_t c2 = Bit(registers->r2, kClock2);
  // The majority of c1, c2, c2 is c2, so register 2 shifts in every mixing step, the others only
  // when their bit agrees with it.
  Step(registers, c1, c2, c2);
  if (frameBit & 1) {
    registers->r1 ^= 1;
    registers->r2 ^= 1;
    registers->r3 ^= 1;
  }
}

PathScrambler::PathScrambler(const uint8_t key[8], uint32_t frame) : regs_(Load(key)) {
  for (int i = 0; i < kFrameSteps; ++i) {
    MixStep(&regs_, static_cast<int>(frame & 1));
    frame >>= 1;
  }
  for (int i = 0; i < kWarmUpSteps; ++i) MixStep(&regs_, 0);
}

int PathScrambler::OutputBit() {
  Step(&regs_, Bit(regs_.r1, kClock1), Bit(regs_.r2, kClock2), Bit(regs_.r3, kClock3));
  return static_cast<int>((regs_.r1 ^ regs_.r2 ^ regs_.r3) & 1);
}

void PathScrambler::Scramble(uint8_t* data, size_t size) {
  // Carries over from one data byte to the next but restarts in each call, so two pieces need not
  // come out like one whole.
  uint8_t running = 0;
  for (size_t i = 0; i < size; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      // First output bits 1, 0, 1 make the running byte 1, 2, 5, which together XOR the data byte
      // with 6.
      running = static_cast<uint8_t>((running << 1) | OutputBit());
      data[i] ^= running;
    }
  }
}

void ScrambleBytes(const uint8_t key[8], uint32_t frame, uint8_t* data, size_t size) {
  PathScrambler scrambler(key, frame);
  scrambler.Scramble(data, size);
}

}  // namespace sandbox
