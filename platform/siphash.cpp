/*
 * Computes a keyed 64-bit tag by mixing a message into four state words. The key seeds the state,
 * then each eight-byte word is absorbed with two rounds. A closing word carrying the length
 * follows, and four final rounds precede the fold to one number.
 */
#include "platform/siphash.h"

namespace platform {

namespace {

// b must lie in 1 to 63, since a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// Little-endian, written out so that the compiler makes it one load.
uint64_t Load64(const uint8_t* p) {
  return static_cast<uint64_t>(p[0]) | static_cast<uint64_t>(p[1]) << 8 | static_cast<uint64_t>(p[2]) << 16 |
         static_cast<uint64_t>(p[3]) << 24 | static_cast<uint64_t>(p[4]) << 32 | static_cast<uint64_t>(p[5]) << 40 |
         static_cast<uint64_t>(p[6]) << 48 | static_cast<uint64_t>(p[7]) << 56;
}

struct SipState {
  uint64_t v0, v1, v2, v3;

  void Round() {
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
  }

  void Absorb(uint64_t m) {
    v3 ^= m;
    Round();
    Round();
    v0 ^= m;
  }
};

}  // namespace

uint64_t SipHash24(const uint8_t key[16], const uint8_t* message, size_t size) {
  const uint64_t k0 = Load64(key);
  const uint64_t k1 = Load64(key + 8);
  SipState s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
             k1 ^ 0x7465646279746573ull};
  // With size 13, whole is 8: one word is absorbed here and bytes 8 to 12 go into the last.
  const size_t whole = size - size % 8;
  for (size_t i = 0; i < whole; i += 8) s.Absorb(Load64(message + i));
  // The last word: the remaining bytes, the length's low byte on top.
  uint64_t last = static_cast<uint64_t>(size & 0xff) << 56;
  // At most seven bytes remain, so the highest shift is 48 and the length byte stays untouched.
  for (size_t i = 0; i < size % 8; ++i) last |= static_cast<uint64_t>(message[whole + i]) << (8 * i);
  s.Absorb(last);
  s.v2 ^= 0xff;
  for (int i = 0; i < 4; ++i) s.Round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace platform
