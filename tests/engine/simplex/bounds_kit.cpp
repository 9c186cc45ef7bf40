/*
 * Copies the engine's global bound arrays as raw bit patterns, so two snapshots compare exactly;
 * variable j lands at index j - 1.
 */
#include "tests/engine/simplex/bounds_kit.h"

#include <cstring>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"

namespace boundskit {

// Comparing patterns tells 0.0 from -0.0, which == on doubles treats as equal.
std::uint64_t bits(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

Bits take(bool positions) {
  using namespace orbe;
  Bits b;
  for (int j = 1; j <= xj; ++j) {
    b.lb.push_back(bits(xlb[j]));
    b.ub.push_back(bits(xub[j]));
  }
  if (positions) {
    for (int i = 1; i <= xm; ++i) {
      b.blb.push_back(bits(xblb[i]));
      b.bub.push_back(bits(xbub[i]));
    }
  }
  return b;
}

}  // namespace boundskit
