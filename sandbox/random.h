// The sandbox's process-wide random numbers: filler and frames of obscured
// paths, run frames, unique folder names and hub challenges. The generator
// is reseeded before each use from the millisecond tick count, the
// previous seed and a constant of the calling site. Host thread only (a
// race on the seed does no harm).
#ifndef SANDBOX_RANDOM_H
#define SANDBOX_RANDOM_H

#include <cstddef>
#include <cstdint>

namespace sandbox {

// Constants of the sites that reseed.
constexpr uint32_t kSeedObscure = 0x5d1c83a7u;
constexpr uint32_t kSeedUniqueFolder = 0x2e94b60fu;
constexpr uint32_t kSeedRunFrame = 0x7a3f0c95u;
constexpr uint32_t kSeedHub = 0x41e7d26bu;
constexpr uint32_t kSeedHubCell = 0x3c6ef372u;
constexpr uint32_t kSeedPreferences = 0x6d2b79f5u;

// Reseeds: the new seed is TickCount() ^ previous seed ^ site, kept for
// the next time.
void Reseed(uint32_t site);

// 32 random bits.
uint32_t NextRandom();

// Fills the bytes with random bytes.
void RandomBytes(uint8_t* data, size_t size);

// Fills the bytes of a secret (the machine key) from the system's
// cryptographic source, so it cannot be worked out from the tick count;
// the generator serves only when that source fails or a test source is set.
void SecretBytes(uint8_t* data, size_t size, uint32_t site);

// A 22-bit frame drawn as 6, then 8, then 8 random bits, most significant
// first.
uint32_t RandomFrame();

// Test seam: while a source is set, NextRandom takes its numbers from it
// and Reseed does nothing; null restores the generator.
using RandomSource = uint32_t (*)(void* context);
void SetRandomSourceForTesting(RandomSource source, void* context);

}  // namespace sandbox

#endif  // SANDBOX_RANDOM_H
