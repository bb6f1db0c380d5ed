#include "platform/secure_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

namespace {

// Two draws of a key never repeat and never come back empty; a source
// that failed silently (all zeros, or the same bytes each time) would.
TEST(SecureRandom, DrawsAreFilledAndDistinct) {
  std::set<std::string> seen;
  const uint8_t zeros[16] = {};
  for (int i = 0; i < 64; ++i) {
    uint8_t key[16];
    std::memset(key, 0, sizeof key);
    ASSERT_TRUE(platform::SecureRandomBytes(key, sizeof key));
    EXPECT_NE(0, std::memcmp(key, zeros, sizeof key));
    seen.insert(std::string(reinterpret_cast<const char*>(key), sizeof key));
  }
  EXPECT_EQ(seen.size(), 64u);
}

TEST(SecureRandom, FillsALargeBufferToTheEnd) {
  std::string buffer(200000, '\0');
  ASSERT_TRUE(platform::SecureRandomBytes(&buffer[0], buffer.size()));
  // The last 64 bytes all zero would mean the tail was never written.
  EXPECT_NE(buffer.substr(buffer.size() - 64), std::string(64, '\0'));
}

}  // namespace
