// tests/engine/simplex/dual_netlib_kit.h — the netlib road of the dual simplex
// alone: the instances whose slack start is dual feasible, solved through
// the solve entry without preprocessing and without perturbation, each
// checked by the netlib kit; those that need the dual phase 1 or the primal
// simplex to finish are listed apart.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/simplex/netlib_kit.h"

namespace dualnetlib {

// The instances of the set that the dual finishes on its own.
inline const std::vector<const char*> kSolvedAlone = {"beaconfd", "bore3d",   "brandy",  "fffff800", "ganges",
                                                      "grow7",    "kb2",      "recipe",  "scorpion", "sctap1",
                                                      "ship04s",  "standata", "standmps", "tuff"};

enum class Variant {
  kDefault,                 // the engine's solves and refactorization interval
  kDenseSolves,             // hypersparse solves off
  kFrequentRefactorization  // a refactorization every 20 iterations
};

struct Outcome {
  std::vector<std::string> solved;   // optimal, checked to 1e-6
  std::vector<std::string> left;     // needed the phase 1 or the primal
  std::vector<std::string> skipped;  // slack start not dual feasible
};

// Runs the instances with dual feasible slack starts under the variant; a
// solved instance that fails the check is a test failure. Prints one line
// per run and the three lists.
Outcome run(const std::vector<netlib::Instance>& instances, Variant v);

}  // namespace dualnetlib
