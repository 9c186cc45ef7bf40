// tests/engine/simplex/primal_netlib_kit.h — the netlib road of the primal
// simplex: every instance solved through the solve entry without
// preprocessing, from the slack start, by the primal alone (dense or
// hypersparse), each checked by the netlib kit against its optimum.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/simplex/netlib_kit.h"

namespace primalnetlib {

struct Outcome {
  std::vector<std::string> solved;  // optimal, checked to 1e-6
  std::vector<std::string> failed;  // anything else (each also a test failure)
};

// Runs the instances with engine type lptyp (0 dense, 1 hypersparse) and any
// further parameter lines; every instance must end optimal and pass the
// check. Prints one line per run and the lists.
Outcome run(const std::vector<netlib::Instance>& instances, int lptyp, const std::vector<std::string>& extra = {});

}  // namespace primalnetlib
