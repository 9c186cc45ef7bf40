// tests/engine/presolve/prep_netlib_kit.h — the netlib road of LP
// preprocessing: each instance solved through the solve entry twice, with
// preprocessing (presolve, compaction, scaling, the reduced LP, postsolve)
// and without, both to the known optimum; the preprocessed run's reported
// solution of the whole model, its duals included, checked by the netlib
// kit's independent check.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/simplex/netlib_kit.h"

namespace prepnetlib {

struct Outcome {
  std::vector<std::string> failed;  // a run without the optimum, or a reported point or its duals off the model
};
// Runs the instances; each failure is also a test failure that says why.
Outcome run(const std::vector<netlib::Instance>& instances);

}  // namespace prepnetlib
