// tests/engine/separators/flow_root_kit.h — the flow cuts end to end on the
// host road of tests/apps/miplib_kit.h: root processing on with every cut
// family off (the families-off setting), then one flow switch on.
#pragma once

#include <string>

#include "tests/apps/miplib_root_kit.h"

namespace flowroot {

// Runs `name` at the families-off setting and with `line` ("xflwct = 4",
// "xflwpa = 2") on top; expects of both the set's answer (a completed search
// at f* when the instance closes without cuts), and of the flow run a root
// page whose "LP value after MIP-preprocessing" exceeds the families-off
// run's by more than 1e-6 max(1, |f*|) (when `must_rise`; else not below
// it). Prints the gaps closed and nodes.
void expect_rise(const std::string& name, const std::string& line, bool must_rise = true);

}  // namespace flowroot
