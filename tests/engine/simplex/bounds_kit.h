// tests/engine/simplex/bounds_kit.h — the bounds of the loaded LP bit for
// bit, to show that a routine leaves them (or puts them back) exactly.
#pragma once

#include <cstdint>
#include <vector>

namespace boundskit {

// The bit pattern of a value.
std::uint64_t bits(double v);

// xlb, xub of every variable; with positions also xblb, xbub of every basis
// position.
struct Bits {
  std::vector<std::uint64_t> lb, ub, blb, bub;
};
Bits take(bool positions = false);

}  // namespace boundskit
