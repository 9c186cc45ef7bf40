// engine/sepobjects/lapobj.h — the working object of the lift-and-project
// separator: its work rows, its per-variable and per-row arrays, its
// settings and the state of one run.
//
// The separator works on a disjunction pi x <= floor(pi x*) or >= floor + 1
// in the tableau of the LP itself: each step exchanges a basic variable (the
// leaving row R) for a nonbasic candidate so that the source row S combined
// with R lowers the normalised violation sigma. Per variable means indexed
// 1..xj, per row by basis position 1..xm, per nonbasic 1..xn.
//
// Built in the caller's size-class manager like every working object
// (engine/sepobjects/build.h); it takes no size argument, its arrays are
// sized from the model (xm, xn, xj). The drivers of the two lift-and-project
// families each build one per pass. Logicals hold -1 for true, 0 for false.
#pragma once

#include <cstdint>

#include "engine/cuts/rows.h"
#include "engine/cuts/rowset.h"
#include "engine/pools/manager.h"
#include "engine/pools/pooled.h"

namespace orbe {

struct LapObj {
  // ---- rows ----
  CutPair* leave = nullptr;      // R: tableau row of the chosen leaving basic variable (length xj)
  SparseRow* basic = nullptr;    // A: the disjunction's basic variables with their multipliers (xj)
  SparseRow* nonbasic = nullptr; // B: the disjunction's nonbasic variables with their multipliers (xj)
  SparseRow* posrow = nullptr;   // P: the multipliers of A at the basis positions of their variables (xm)

  // ---- arrays, in their order of construction ----
  PooledArray<Int4, 1> bpvar;    //  1 xn: variables of the breakpoints of the entering search
  PooledArray<Real8, 1> bpval;   //  2 xn: their parameter values
  PooledArray<Int4, 1> poslist;  //  3 xn: candidates with a positive source-row coefficient, -1 after the last
  PooledArray<Int4, 1> neglist;  //  4 xn: candidates with a negative source-row coefficient, -1 after the last
  PooledArray<Int4, 1> rowok;    //  5 xm: per row, 1 when it may be chosen as leaving row
  PooledArray<Int4, 1> exclrow;  //  6 xm: rows made ineligible since all were last allowed again
  PooledArray<Int4, 1> cand;     //  7 xj: per variable, 1 when it may enter the basis or be combined
  PooledArray<Real8, 1> rva;     //  8 xm: per row, reduced cost a (leaving to its lower bound, direction +1)
  PooledArray<Real8, 1> rvb;     //  9 xm: reduced cost b (lower bound, direction -1)
  PooledArray<Real8, 1> rvc;     // 10 xm: reduced cost c (upper bound, direction +1)
  PooledArray<Real8, 1> rvd;     // 11 xm: reduced cost d (upper bound, direction -1)
  PooledArray<Real8, 1> xbar;    // 12 xj: x* in the terms of the current basis
  PooledArray<Real8, 1> wt;      // 13 xj: normalisation weights
  PooledArray<Int4, 1> nbcand;   // 14 xn: N, the nonbasic candidates
  PooledArray<Int4, 1> nbplace;  // 15 xj: per variable its place in N, 0 when absent
  PooledArray<Int4, 1> pert;     // 16 xn: variables whose zero coefficient was perturbed
  PooledArray<Int4, 1> valrows;  // 17 xm: rows holding reduced costs
  PooledArray<Int4, 1> valmark;  // 18 xm: per row, marker of the list of rows holding values
  PooledArray<Int4, 1> dpos;     // 19 xj: per variable of A, its last known basis position

  // ---- settings ----
  double bpmin = 1e-5;           // smallest leaving-row entry that makes a breakpoint
  double rcthr = 0.0005;         // a reduced cost qualifies below -rcthr
  double pertval = 1e-5;         // value given to a perturbed zero coefficient
  double small = 1e-12;          // a small tolerance of the separator
  std::int32_t nimtotlim = 0;    // most non-improving pivots in total (bounds nimtot)
  std::int32_t nimrowlim = 0;    // most non-improving pivots in a row (bounds nimrow)
  std::int32_t pivlim = 10;      // most pivots (bounds pivots)
  std::int32_t scanlim = 100;    // rows with a qualifying reduced cost after which the row scan stops
  std::int32_t bplim = 100;      // breakpoints passed in one entering search
  std::int32_t furthlim = 5;     // further rows tried after a failed entering search (bounds furth)
  std::int32_t rowwmode = 4;     // row weight mode of the normalisation
  std::int32_t constwmode = 1;   // constant weight mode
  std::int32_t normmode = 0;     // normalisation mode; 0: all weights 1, c0 1
  std::int32_t inside = -1;      // logical: candidates only structurals strictly inside their bounds
  std::int32_t strength = 0;     // logical: coefficient strengthening of the source row
  std::int32_t perturb = 0;      // logical: zero-coefficient perturbation

  // ---- state of a run ----
  double sigma = 0.0;            // the current normalised violation
  double fstar = 0.0;            // fractional part of pi x*
  double extra[4] = {};          // four further values of the run
  double c0 = 1.0;               // weight of the constant term (values are multiplied and divided by it)
  std::int32_t side = 0;         // bound the leaving variable goes to: -1 lower, +1 upper
  std::int32_t chosen = 0;       // basis position of the leaving row, -1 none
  std::int32_t entering = 0;     // place in N of the entering variable, -1 none
  std::int32_t dir = 0;          // direction of the combination, +1 or -1
  std::int32_t nimtot = 0;       // non-improving pivots in total
  std::int32_t nimrow = 0;       // non-improving pivots in a row
  std::int32_t pivots = 0;       // pivots made
  std::int32_t furth = 0;        // further rows tried in the current iteration
  std::int32_t count[4] = {};    // four further counters of the run
  std::int32_t noimprove = 0;    // logical: the last pivot did not improve
};

// The object: the pair R, the rows A, B (length xj) and P (xm), then the 19
// arrays in their order.
void lapobj_create(SizeClassManager* mgr, LapObj*& slot);
// Releases the pair and the three rows (each when present), the arrays in
// their order and the record; the slot ends null.
void lapobj_destroy(SizeClassManager* mgr, LapObj*& slot);

}  // namespace orbe
