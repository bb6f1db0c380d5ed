/*
 * Random numbers come from one process-wide state, which Reseed stirs and NextRandom advances,
 * unless a test source is set and supplies them instead. NextRandom, RandomBytes and RandomFrame
 * do not reseed, so their callers do that first; SecretBytes does it itself when it falls back on
 * the generator.
 */
#include "sandbox/random.h"

#include "platform/clock.h"
#include "platform/secure_random.h"

namespace sandbox {

namespace {

uint32_t g_seed = 0;
uint64_t g_state = 0;
RandomSource g_source = nullptr;
void* g_sourceContext = nullptr;

// splitmix64: every seed gives a well-mixed sequence.
uint64_t SplitMix(uint64_t* state) {
  uint64_t z = (*state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

void Reseed(uint32_t site) {
  if (g_source) return;
  g_seed = platform::TickCount() ^ g_seed ^ site;
  // The state keeps what it had, so two reseeds within one tick still
  // give different numbers.
  g_state ^= (static_cast<uint64_t>(g_seed) << 32) | site;
}

uint32_t NextRandom() {
  if (g_source) return g_source(g_sourceContext);
  return static_cast<uint32_t>(SplitMix(&g_state) >> 32);
}

void RandomBytes(uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(NextRandom());
}

void SecretBytes(uint8_t* data, size_t size, uint32_t site) {
  // With a test source set the system's one is skipped, so the test's numbers reach secrets too.
  if (!g_source && platform::SecureRandomBytes(data, size)) return;
  Reseed(site);
  RandomBytes(data, size);
}

uint32_t RandomFrame() {
  // Separate statements fix the order of the draws: a source returning 1, 2, 3 gives 0x010203.
  const uint32_t high = NextRandom() & 0x3f;
  const uint32_t middle = NextRandom() & 0xff;
  const uint32_t low = NextRandom() & 0xff;
  return (high << 16) | (middle << 8) | low;
}

void SetRandomSourceForTesting(RandomSource source, void* context) {
  g_source = source;
  g_sourceContext = context;
}

}  // namespace sandbox
