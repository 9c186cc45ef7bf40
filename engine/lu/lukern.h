// engine/lu/lukern.h — the solve kernels with their vectors in the signature.
//
// Each kernel reads the LU file (engine/lu/lufile.h), the search scratch of
// the hypersparse stages (xmark, xlist, xdfstk, xnext, xrowpv) and the
// growth sums of the density prediction (xdnacc), and works on the vectors
// it is given: a dense vector is a 1-based array of xm rows, a listed one an
// SpVec (values, index stack, markers, count; engine/lu/lusparse.h). None of
// them reads the simplex's state: the engine type, the entering variable,
// its direction, the leaving position and the iteration count come in as
// arguments, so that the engine-named solves of engine/lu/lusolve.h are
// short wrappers that bind the engine's vectors. A hypersparse stage costs
// in proportion to the entries it touches: no kernel clears or copies a
// vector of length xm on that path.
#pragma once

#include <cstdint>

#include "engine/lu/lusparse.h"

namespace orbe::lu {

// The vectors of a forward solve B y = a: y with the list of the spike
// (the rows of y after the L and update etas: index stack and markers), the
// copy of the spike that the LU update consumes, and the list of the
// result's nonzeros (its count 0 when the result is dense and unlisted).
struct Ftran {
  SpVec y;              // xy with xwork, xlink, xnywrk
  double* spike;        // xy2
  std::int32_t* res;    // xystck
  int* nres;            // xnfrac
};

// How load_column clears y before the column goes in.
enum class Clear { all, listed, none };

// ---- backward solves ----
// B' y = in, dense: U by rows from step `first` on (rows at or below tol_u
// keep their value in `in` and give nothing), then the update etas (a row
// at or below tol_update is skipped) and the L etas (tol_l), transposed, on
// `out`. With in != out, out is cleared first.
void btran_dense(double* in, double* out, int first, double tol_u, double tol_update, double tol_l);
// B' y = x in place for a listed x: U by rows from step `first` on, dense
// or hypersparse by the prediction for input size n (growth sum 1, divided
// by `calls`), then the etas; the list follows the result.
void btran_listed(const SpVec& x, int n, int first, double calls);
// The input size and the first step of a listed x, for btran_listed: the
// longest row and the earliest step among its rows.
void listed_extent(const SpVec& x, int& n, int& first);
// A' y = rhs into out (cleared first) after a factorization in lgs mode
// (not renumbered: xpivco(k) is the column pivoted at step k); rhs is work.
void btran_lgs(double* rhs, double* out);

// ---- forward solves ----
// Clears f.y by `how` (through the result list for Clear::listed; the list
// emptied unless Clear::none) and loads the column of variable `var`
// (structural or logical) times `sign` as the start of the spike list.
void load_column(const Ftran& f, int var, double sign, Clear how);
// Hypersparse forward kernel on the loaded y: L stage (growth sum 4), update
// etas, spike copied, U by columns (growth sum 2), each stage dense or
// hypersparse by the prediction (growth sums divided by `calls`). The
// result is listed in f.res; with `dense_unlisted` a result of more than
// 0.3 xm rows carries no list (count 0). Returns the largest pivot step of
// the spike.
int ftran_hyper(const Ftran& f, double calls, bool dense_unlisted);
// Dense forward kernel on the loaded y (the result list is left to the
// caller). Returns the largest pivot step of the spike.
int ftran_dense(const Ftran& f);
// The result list of f rebuilt by scanning every row (|y(i)| > xtolzr).
void list_result(const Ftran& f);
// B y = x in place for a listed x: L etas (growth sum 5), update etas, U by
// columns over all steps (growth sum 3), dense or hypersparse by the
// prediction with the growth sums divided by `calls`.
void ftran_listed(const SpVec& x, double calls);
// B y = rhs into out (cleared first): every eta on rhs (work; sources
// exactly 0 skipped), then U by rows from the last step back.
void ftran_rows(double* rhs, double* out);
// B y = y in place, dense: L etas, update etas, U by columns over every step.
void ftran_inplace(double* y);

// ---- the update ----
// One basis exchange for the LU update (engine/lu/luupd.h): the position
// whose column is replaced, the spike of the entering column (values with
// its list and markers, as the forward kernels leave them), and what the
// accuracy test needs.
struct Exchange {
  int r = 0;                          // row (and basis position) whose column is replaced
  int p = 0;                          // its pivot step before the update
  int t = 0;                          // the last step of the spike
  double sign = 1.0;                  // the spike is the entering column times sign; U takes the column itself
  double pivot = 0.0;                 // pivot element of the exchange, for the accuracy test
  int entering = 0, leaving = 0;      // variables of the exchange, one of them marked on a rejection
  bool mark_leaving_classic = false;  // a rejection marks the leaving variable (classic files), else the entering
  bool mark_leaving_new = false;      // the same on the files of the second variant
  double calls = 1.0;                 // divisor of the growth sum of the elimination
  SpVec spike{};                      // the spike (xy2 with xwork, xlink, xnywrk), also the elimination's scatter
};
// Updates the LU file for exchange x: the hypersparse elimination when
// `hypersparse`, else the dense paths of the files of xnwluu.
void update(const Exchange& x, bool hypersparse);
// The exchange of the engine's words: position ir, spike xy2 (xwork, xlink,
// xnywrk) with its last step xetfre, sign by xdirin, pivot element xpivot,
// variables xin and xout, the marks by xlptyp = 2 and xftmod, calls since
// the factorization by xiter.
Exchange engine_exchange();

}  // namespace orbe::lu
