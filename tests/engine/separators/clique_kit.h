// tests/engine/separators/clique_kit.h — what the tests of the clique table
// and the clique cuts share: a small model taken to the state the table is
// built in, the table read back clique by clique, a check of its layout
// against the cliques themselves, and the literals a point makes true.
//
// Typical use:
//
//   lpkit::DenseLp lp(1, 3);
//   lp.row(1, -lpkit::kInf, 1, {1, 1, 1});
//   cliquekit::binaries(lp);
//   ASSERT_EQ(cliquekit::build(lp), 0);
//   EXPECT_EQ(cliquekit::cliques(), (std::vector<cliquekit::Clique>{{1, 2, 3}}));
//   EXPECT_TRUE(cliquekit::layout_holds());
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace cliquekit {

using Clique = std::vector<int>;  // signed literals in table order

// Every column of `lp` a 0-1 column (integer on [0, 1]).
void binaries(lpkit::DenseLp& lp);
// A fresh engine with `lp` at the root state of the bound kit (boundkit::node:
// integer blocks, row-wise copy, fixed columns fixed), its activity bounds
// (xcamap) and then the clique table (xdercl). Returns xrtcod of the first
// step that fails.
int build(const lpkit::DenseLp& lp);

// The cliques of the table, 1 .. xnclq.
std::vector<Clique> cliques();
// The row each clique was derived from (xorowcl), 1 .. xnclq.
std::vector<int> source_rows();

// The layout against the cliques: xclrpt starts at 1 and rises, xclqfl and
// xnclqe are the member count; every member is a free 0-1 column (xjstat 0)
// carrying the clique bit; no clique lists a column twice; the incidence
// ranges of each column lie one behind the other from 1, its +c range
// lists exactly the cliques with +c, its -c range those with -c, each once
// and in decreasing order of q, and xclcpt(xn + 1) - 1 is their total.
testing::AssertionResult layout_holds();

// How many literals of `q` the point x (1-based, columns) makes true: x(c)
// above 1 - tol for +c, below tol for -c.
int true_literals(const Clique& q, const std::vector<double>& x, double tol = 1e-9);
// sum over +c of x(c) plus sum over -c of 1 - x(c).
double activity(const Clique& q, const std::vector<double>& x);

// ---- on a public instance ----

// What root passes with the clique table and the clique cuts did on one
// instance of miplib3, and what of it x* (the root-pass kit's) contradicts.
struct InstanceRun {
  int rc = 0;                       // start_file's code, then the first pass code that was not 0
  std::string placeholder;          // the routine not built that a pass reached ("" none)
  int passes = 0;                   // passes run
  int cliques = 0, entries = 0;     // xnclq, xnclqe of the first pass's table
  int cuts = 0;                     // xnclct at the end: cuts to the pool, or rows appended
  double fstar = 0.0;               // f*, internal sense (the LP values')
  double worst_lp = -1e300;         // highest LP value right after a xclqcu and at the end of a pass
  std::vector<std::string> faults;  // cliques with two true literals at x*, cuts or rows x* violates,
                                    // cuts not violated at the LP point they were made at, cuts of
                                    // another family, a broken table layout
};

// Starts the root-pass kit on `name` with the clique level 2 and every other
// family off, with the phase's cut pool (`pool`) or without (cuts appended
// as rows), and runs `passes` passes; the lifted clique cuts of the stage
// are stood in for by a routine that does nothing. Every pass's table and
// its cuts are checked against x* and the LP point they were made at.
InstanceRun run_instance(const std::string& name, bool pool, int passes = 3);

// run_instance on every instance, with the pool and without, each run
// expected clean: no code, no fault, every LP value within f* + 1e-6
// max(1, |f*|); one line of figures printed per run. Returns the cliques
// and the cuts summed over the runs.
struct Totals {
  int cliques = 0;
  int cuts = 0;
};
Totals expect_instances(const std::vector<std::string>& names);

}  // namespace cliquekit
