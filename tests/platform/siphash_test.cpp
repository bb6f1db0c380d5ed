// SipHash-2-4 against the reference vectors: key 00 01 .. 0f, messages
// 00 01 .. (n-1) for length n. The 15-byte one is the worked example of the
// algorithm's paper (appendix A); the others are entries of the reference
// table of 64 vectors, lengths 0 to 63.
#include "platform/siphash.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace platform {
namespace {

TEST(SipHash24, GivesTheReferenceVectors) {
  uint8_t key[16];
  for (int i = 0; i < 16; ++i) key[i] = static_cast<uint8_t>(i);
  uint8_t message[64];
  for (int i = 0; i < 64; ++i) message[i] = static_cast<uint8_t>(i);
  struct Case {
    size_t length;
    uint64_t tag;
  };
  const Case cases[] = {
      {15, 0xa129ca6149be45e5ull},  // the paper's example
      {0, 0x726fdb47dd0e0e31ull},   // only the length word
      {1, 0x74f839c593dc67fdull},   {2, 0x0d6c8009d9a94f5aull}, {3, 0x85676696d7fb7e2dull},
      {63, 0x958a324ceb064572ull},  // seven whole words and seven bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(SipHash24(key, message, c.length), c.tag);
  }
}

}  // namespace
}  // namespace platform
