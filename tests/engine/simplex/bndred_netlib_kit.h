// tests/engine/simplex/bndred_netlib_kit.h — the netlib road of the dual
// simplex with the bound reduction on: every instance solved through the
// solve entry without preprocessing. The reduction tightens bounds for the
// simplex only: after the LP the bounds are the model's own again, and the
// answer, its duals and its status words are checked against the model and
// the known optimum.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/simplex/netlib_kit.h"

namespace bndrednetlib {

struct Outcome {
  std::vector<std::string> solved;   // optimal, checked to 1e-6
  std::vector<std::string> reduced;  // of those, the ones where the reduction moved some bound
  std::vector<std::string> failed;   // anything else (each also a test failure)
};

// Runs the instances; prints one line per run and the lists.
Outcome run(const std::vector<netlib::Instance>& instances);

}  // namespace bndrednetlib
