// tests/engine/presolve/prep_netlib_kit.h — the netlib road of LP
// preprocessing: each instance read with preprocessing on, solved through
// the solve entry at default settings, and the reduced LP's optimum (the
// simplex's objective in the minimisation sense, the presolve's constant
// included) compared with the instance's known optimum.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/simplex/netlib_kit.h"

namespace prepnetlib {

// The names of the instances whose reduced LP did not reach the optimum
// (each with a test failure that says why).
std::vector<std::string> run(const std::vector<netlib::Instance>& instances);

}  // namespace prepnetlib
