// tests/engine/separators/sepgain_kit.h — what the cover and lifted clique
// tests share: the 0-1 points of a small pure 0-1 model, and three root
// passes on a public MIP with one family on, checked against x*.
#pragma once

#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace sepgain {

// Every 0-1 point of `lp` (all columns 0-1, 2^n of them tried) that meets
// its rows within 1e-9; points indexed 1..n.
std::vector<std::vector<double>> binary_points(const lpkit::DenseLp& lp);

// A run: the instance of miplib3, the levels of cover and clique cuts, the
// pool.
struct Case {
  const char* name;
  int covct, clict, usepl;
};

// Three root passes (tests/engine/separators/rootpass_kit.h). Adds a
// failure when a pass ends with a code other than 0, 8 or 9, when a pass's
// LP value passes f*, or when a cut or an appended row cuts x* off. Prints
// one line with the cuts and the share of the root gap closed. The share
// closed (0 when the LP value did not rise by more than 1e-6 max(1, |f*|));
// `cuts` the cuts and rows of the passes.
double gain(const Case& c, int& cuts);

}  // namespace sepgain
