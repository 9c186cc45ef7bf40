// platform/runtime/random.h — uniform random numbers of the runtime.
#pragma once

#include <cstdint>

namespace rt {

// Single-precision uniform value in [0, 1) from the caller's seed word, which
// is advanced by one step per draw (same seed, same sequence).
float uniform_seeded(std::int32_t& seed);

// The process-wide generator that the integer side draws from.
double uniform();          // next value in [0, 1)
void reset_uniform();      // back to the fixed start state (the all-zero seed)
void reseed_uniform();     // the runtime's default seeding (also a fixed state)

}  // namespace rt
