// Uniform random numbers: a single-precision generator over the caller's
// seed word and one process-wide double-precision generator.
#include "platform/runtime/random.h"

namespace rt {

namespace {

constexpr std::int64_t kModulus = 2147483647;  // 2^31 - 1, a prime
constexpr std::int64_t kMultiplier = 48271;    // a primitive root modulo it

// The process-wide generator: xoshiro256** over 256 bits of state.
struct Xoshiro {
  std::uint64_t s[4];

  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  // Fills the state from one 64-bit seed (splitmix64), never all zero.
  void seed(std::uint64_t x) {
    for (auto& w : s) {
      x += 0x9e3779b97f4a7c15ULL;
      std::uint64_t z = x;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      w = z ^ (z >> 31);
    }
  }

  std::uint64_t next() {
    std::uint64_t r = rotl(s[1] * 5, 7) * 9;
    std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return r;
  }
};

constexpr std::uint64_t kZeroSeed = 0;                        // the all-zero seed of a reset
constexpr std::uint64_t kDefaultSeed = 0x6f72626552756e74ULL;  // the runtime's default seeding

Xoshiro& process_generator() {
  static Xoshiro g = [] {
    Xoshiro x;
    x.seed(kDefaultSeed);
    return x;
  }();
  return g;
}

}  // namespace

// One step of the minimal standard generator; the value is the top 24 bits
// of the new state, so that it is exact in single precision and below 1.
float uniform_seeded(std::int32_t& seed) {
  // 1. Bring any seed word into 1 .. 2^31 - 2.
  std::int64_t x = static_cast<std::int64_t>(seed) % kModulus;
  if (x < 0) x += kModulus;
  if (x == 0) x = 1;
  // 2. Advance.
  x = (x * kMultiplier) % kModulus;
  seed = static_cast<std::int32_t>(x);
  // 3. Scale (x - 1 lies in 0 .. 2^31 - 3).
  return static_cast<float>((x - 1) >> 7) * (1.0f / 16777216.0f);
}

double uniform() { return static_cast<double>(process_generator().next() >> 11) * (1.0 / 9007199254740992.0); }

void reset_uniform() { process_generator().seed(kZeroSeed); }

void reseed_uniform() { process_generator().seed(kDefaultSeed); }

}  // namespace rt
