// tests/engine/mip/dvsch_kit.h — the state of the dive scheduler's tests: a
// model with a block of 0-1 columns, a general integer one and columns that
// stay outside the local-branching row; the three copies of that row checked
// against each other; and the state a rounding must leave behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/mip/dive.h"
#include "tests/engine/simplex/lp_kit.h"

namespace dvschkit {

// n0 0-1 columns 1 .. n0, then a general integer column on [0, 5] (n0 + 1),
// an integer column on [0, inf) (n0 + 2) and a continuous one on [0, 10]
// (n0 + 3); row 1: the sum of all columns <= 3 n0; row 2: minus the odd
// 0-1 columns plus the continuous one >= -n0.
lpkit::DenseLp lb_model(int n0);

// The local-branching row xlbrow in its three copies: the row-wise copy's
// active entries are the row of the columns' active parts, by decreasing
// magnitude; its dropped entries lie behind the active part of their
// column; every column keeps its active entries positive before negative
// (xjcm) and no inactive row among them; and, while the dual's row copy
// describes the matrix (xdrwm = xm), that copy is the transpose of the
// columns' active parts.
testing::AssertionResult row_copies_agree();

// What a rounding sub-search must give back: bounds, xjstat, the fixed and
// free bits of xkey (structural columns), xlpobj and the undo depth.
struct Kept {
  std::vector<double> lb, ub;
  std::vector<int> jstat;
  std::vector<std::int32_t> bits;
  double lpobj;
  int depth;
  bool operator==(const Kept& o) const {
    return lb == o.lb && ub == o.ub && jstat == o.jstat && bits == o.bits && lpobj == o.lpobj && depth == o.depth;
  }
};
Kept keep();

// The branch-and-cut state on a real relaxation: the fractional MIP of the
// bound kit prepared with the gap tests off, the integer set-up run (its
// root LP scales the matrix, and the row-wise copy with it), branch-and-cut
// phase. Returns xrtcod (-1 when the relaxation is not optimal).
int fractional_search();

// The save area the branch-and-cut loop keeps for the scheduler across node
// steps, and the calls that hand it over.
struct Save : orbe::DiveSave {
  // The scheduler with the node step's code `code`; returns xrtcod.
  int schedule(int code);
  // The local search phases alone.
  int search(int code);
};

}  // namespace dvschkit
