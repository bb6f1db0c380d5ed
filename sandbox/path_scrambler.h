// The path scrambler: a keystream of three linear feedback shift registers
// (19, 22 and 23 bits) with majority clocking, keyed with 8 bytes and a
// 22-bit frame. It scrambles the obscured path block, the derived folder
// names and the preference file; scrambling twice with the same key and
// frame gives the bytes back.
#ifndef SANDBOX_PATH_SCRAMBLER_H
#define SANDBOX_PATH_SCRAMBLER_H

#include <cstddef>
#include <cstdint>

namespace sandbox {

// The three registers, bit 0 at the low end of each.
struct ScramblerRegisters {
  uint32_t r1;  // 19 bits
  uint32_t r2;  // 22 bits
  uint32_t r3;  // 23 bits
};

class PathScrambler {
 public:
  // Loads the key (register 1 takes key bits 0-18, register 2 bits 19-40,
  // register 3 bits 41-63; bit 0 is the low bit of key[0]), mixes in the
  // low 22 bits of the frame and runs the 100 warm-up steps.
  PathScrambler(const uint8_t key[8], uint32_t frame);

  // Starts the output from the given registers, skipping key and frame.
  explicit PathScrambler(const ScramblerRegisters& registers) : regs_(registers) {}

  // The registers filled from the key, nothing stepped.
  static ScramblerRegisters Load(const uint8_t key[8]);

  // One step of frame mixing and warm-up, where register 2's clocking bit
  // alone decides the majority; with frameBit 1 each register's low bit is
  // flipped afterwards.
  static void MixStep(ScramblerRegisters* registers, int frameBit);

  // One output step with the majority of all three clocking bits; gives the
  // XOR of the three low bits after the step.
  int OutputBit();

  // XORs the keystream into the bytes: a running byte, 0 at the start,
  // takes each output bit in at its low end, and after every one of the
  // eight steps of a byte it is XORed into that byte.
  void Scramble(uint8_t* data, size_t size);

  const ScramblerRegisters& registers() const { return regs_; }

 private:
  ScramblerRegisters regs_;
};

// Scrambles (or unscrambles) the bytes in place with a fresh scrambler.
void ScrambleBytes(const uint8_t key[8], uint32_t frame, uint8_t* data, size_t size);

}  // namespace sandbox

#endif  // SANDBOX_PATH_SCRAMBLER_H
