// tests/support/roads_kit.h — what the end-to-end roads over the public sets
// share: a cap on a case's wall time, and a bound in the host's terms.
#pragma once

#include <string>

namespace orbe_test {

// Ends the process when a case runs past `seconds` of wall time (the engine's
// own limits count from the LP start, not reading and set-up): a hang fails
// the case, naming it, instead of stalling CI.
struct WallCap {
  WallCap(const std::string& name, int seconds);
  ~WallCap();
  WallCap(const WallCap&) = delete;
  WallCap& operator=(const WallCap&) = delete;
};

// A bound as the host passes it: at or beyond +-1e20 (the engine's and the
// tests' MPS reader's infinity) the host's infinity.
double host_bound(double v);

}  // namespace orbe_test
