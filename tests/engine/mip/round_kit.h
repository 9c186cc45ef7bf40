// tests/engine/mip/round_kit.h — hand-made fractional lists for the tests of
// the rounding rules: a model of 8 rows (every entry 1) and 8 columns loaded
// with the integer layout (columns 1-4 binary, 5-7 general integer on
// [0, 20], 8 continuous), and a list of candidates put into the engine with
// their lock counts, reference and incumbent values and pseudo costs.
#pragma once

#include <vector>

namespace roundkit {

// One candidate: column j at unscaled value v with its up- and down-locks,
// its cost as the LP holds it, its value in the reference solution xlpsnp and
// in the incumbent xintso, and its pseudo costs.
struct Cand {
  int j;
  double v;
  int up, down;
  double cost = 0.0;
  double ref = 0.0;
  double inc = 0.0;
  float pcl = 0.0f, pcu = 0.0f;
};

// A fresh engine with the model loaded; returns xrtcod.
int load();
// Puts `list` into the engine as the fractional list: the listed columns
// free (xjstat 0 for 1-4, -2 for 5-7), every other column fixed (xjstat 1)
// with no locks, the undo list empty; `scale` not 1 makes the model scaled (xscflg 2) with that
// factor for every variable.
void put(const std::vector<Cand>& list, double scale = 1.0);

}  // namespace roundkit
