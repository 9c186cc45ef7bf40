// tests/engine/presolve/xover_kit.h — the crossover's two starts from a
// basis file on a model read from an MPS file: the slack-start optimum with
// its basis, the basis file of an interior point or of a perturbed optimum,
// and the runs through the LP driver and through the basis reader alone.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/simplex/netlib_kit.h"

namespace xkit {

// The optimum of the model file from the slack start: objective, the basis
// as letters (bkit::letters) and the model as read (for the checks).
struct Optimum {
  int rc = 0, status = 0;
  double objective = 0.0;
  std::string letters;
  netlib::Model model;
};
Optimum slack_optimum(const std::string& mps, const std::vector<std::string>& lines = {});

// The optimal basis as cards: each basic structural paired with a nonbasic
// logical (XU or XL by the logical's side), each nonbasic structural on its
// side (UL or LL) with a value moved inward from that bound by
// min(1e-3, range / 10) (no value for a free one). Names from the name store
// of the model read.
std::string perturbed_basis(const Optimum& opt);

// The LP driver from the basis file (xstart 2, xlppre -1): rc, status,
// objective, and the independent check of point and duals at 1e-6.
struct Run {
  int rc = 0, ertyp = 0, status = 0;
  double objective = 0.0;
  netlib::Check check;
};
Run solve_from(const std::string& mps, const std::string& basis, const std::vector<std::string>& lines = {});

// The basis reader alone on the prepared LP (its crossover included);
// xrtcod.
int read_basis(const std::string& mps, const std::string& basis, const std::vector<std::string>& lines = {});

// The perturbed optimum of the model file read back through the basis
// reader, unscaled and scaled: the crossover gives back the optimal basis
// with its sides without a pivot, and the LP driver ends at the optimum
// (`optimum`, or the slack start's when NaN) with a point and duals that
// pass the check. Test failures are reported where they occur.
void expect_perturbed_round_trip(const std::string& mps, double optimum);

}  // namespace xkit
