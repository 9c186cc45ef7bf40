// tests/engine/mip/mip_kit.h — small models with integer columns for the
// tests of the integer phase: loaded as a MIP (xlpmip 1, so the memory
// sizing counts the integer blocks), the LP blocks laid out behind them, and
// the lines the engine wrote.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace mipkit {

// 3 rows, 5 columns, columns 1-3 binary, 4 general integer on [0, 7], 5
// continuous:  max 5x1 + 4x2 + 3x3 + 2x4 + x5
//   2x1 + 3x2 +  x3 + x4        <= 5
//   4x1 +  x2 + 2x3       + x5  <= 11
//   3x1 + 4x2 + 5x3 + x4  + x5  <= 8
lpkit::DenseLp small_mip();
// Loads `lp` through the model input as triplets with xlpmip 1 and builds the
// internal model; returns xrtcod.
int load_mip(const lpkit::DenseLp& lp);
// After load_mip: the LP solver blocks and the address variables of the LP
// phase, as the LP driver lays them out; returns xrtcod.
int lay_out_lp();
// The lines written to standard output (the log in these tests) since the
// last fresh engine that contain `part`.
std::vector<std::string> lines_with(const std::string& part);
// `text` right-aligned in `width` columns.
std::string rjust(const std::string& text, int width);

}  // namespace mipkit
