// tests/engine/simplex/bndred_netlib_kit.h — the netlib road of the dual
// simplex with the bound reduction on: every instance solved through the
// solve entry without preprocessing; the answer is checked against the
// bounds the reduction left (which the reported duals refer to) and the
// known optimum, and those bounds must lie within the model's own.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/simplex/netlib_kit.h"

namespace bndrednetlib {

struct Outcome {
  std::vector<std::string> solved;   // optimal, checked to 1e-6
  std::vector<std::string> reduced;  // of those, the ones where some bound moved
  std::vector<std::string> failed;   // anything else (each also a test failure)
};

// Runs the instances; prints one line per run and the lists.
Outcome run(const std::vector<netlib::Instance>& instances);

}  // namespace bndrednetlib
