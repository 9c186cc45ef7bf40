// tests/engine/lu/luupd_kit.h — fixtures for the tests of the LU update and
// the refactorization control, on top of lu_kit: exchanges made as the
// simplex makes them, the basis bookkeeping after an exchange, a dense check
// of an updated LU file and the backward errors of the solves.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/lu/lu_kit.h"

namespace lukit {

// A random basis of m rows (about 0.4 m logicals) over a model with m further
// columns of the same kind (a dominant entry in a random row, two smaller
// ones), so that the bases exchanges reach stay of moderate condition. A
// singular one has two structural positions with the same column and one
// with an empty column.
Basis exchange_basis(std::uint32_t seed, int m, bool singular = false);
// Dense column of variable var (a unit column for a logical), 1-based.
std::vector<double> dense_column(const Model& model, int var);

// Zeroes the work vectors and marks that the solves and the update expect
// zero between calls (xy, xy2, xpi3, xlink, xmark, xiwork, the lists), as
// the LP set-up is to leave them.
void clear_work();
// Refactorizes the current head as the simplex's callers do: xlufac, then
// after_factorization. Returns xrtcod.
int refactorize();

// One basis exchange: entering variable, leaving position, the pivot element
// (B^-1 a)_r of the entering column itself, and its direction.
struct Exchange {
  int in = 0;
  int r = 0;
  double pivot = 0.0;
  int dirin = 1;
};

// The forward solve of the column of `var` in direction `dirin` (xftcol),
// xy cleared first. The spike stays for the update.
void forward_column(int var, int dirin);
// Clears what a forward solve left when no update follows: the spike values,
// its markers and list, xy and its list.
void discard_spike();
// Picks a nonbasic variable at random, solves its column with xftcol (the
// spike stays for the update) and a leaving position whose entry of the
// result is at least `ratio` of the largest one; in = 0 when no candidate
// was found in a few tries. `logical_bias` is the chance to try a logical.
Exchange pick_exchange(const Model& model, std::mt19937& g, double ratio = 0.5, double logical_bias = 0.3);
// Sets the pivot words (ir, xin, xout, xdirin, xpivot) for the exchange.
void set_pivot_words(const Exchange& ex);
// The simplex's bookkeeping after an exchange: the entering variable takes
// position r (head and basic bits) and xnlgbs falls by one when the leaving
// variable was a logical.
void finish_exchange(const Exchange& ex);

// Checks an updated LU file against the dense basis of the current head:
// the pivot maps are inverse permutations; the L etas share their pivot row
// and every update eta its target row; the eta directory agrees with xnentl;
// all etas applied as row operations to B give the U of the row file (to tol
// relative to the largest entry); U is triangular in pivot order with each
// row's diagonal first; the column copy mirrors the row file (diagonal
// first, cross maps both ways); xlutot = xnentl + xnentu; steps 1..xnlgbs
// hold logicals at their own rows with unit columns; no file end reaches the
// etas; xy2 and xlink are zero; with the second update variant the storage
// orders hold as after a factorization. "" or the first violation.
std::string check_updated(const Model& model, double tol = 1e-9);

// Backward errors of the solves against the dense basis B of the current
// head (lu_kit's backward_error): the forward solve of the column of `var`
// (xftcol), the row of the inverse for position r (xbtrhs) and the backward
// solve of the basic costs (xbtrpi). Leaves the work vectors clean.
struct SolveErrors {
  double ftcol = 0.0, btrhs = 0.0, btrpi = 0.0;
  double worst() const;
};
SolveErrors solve_errors(const Model& model, int var, int r);

}  // namespace lukit
