// tests/engine/simplex/dual_netlib_kit.h — the netlib road of the dual simplex:
// every instance whose slack start is dual feasible, solved through the
// solve entry without preprocessing and without perturbation and checked by
// the netlib kit; a run that the dual hands over to the primal simplex must
// end certified too, and is listed.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/simplex/netlib_kit.h"

namespace dualnetlib {

enum class Variant {
  kDefault,                 // the engine's solves and refactorization interval
  kDenseSolves,             // hypersparse solves off
  kFrequentRefactorization  // a refactorization every 20 iterations
};

struct Outcome {
  std::vector<std::string> solved;   // optimal, checked to 1e-6
  std::vector<std::string> handed;   // the dual handed the LP to the primal on the way
  std::vector<std::string> skipped;  // slack start not dual feasible
};

// Runs the instances with dual feasible slack starts under the variant;
// every one that does not end optimal and certified is a test failure.
// Prints one line per run and the three lists.
Outcome run(const std::vector<netlib::Instance>& instances, Variant v);

}  // namespace dualnetlib
