// engine/sepobjects/parobj.h — three working objects of the tableau
// separators:
//
// - ParObj, the rows, arrays, settings and state of the pivot-and-reduce
//   separator, which pivots the LP basis so that the source row S of a
//   disjunction loses weight on continuous variables: each step combines S
//   with the tableau row R of a basic integer variable and exchanges that
//   variable for a continuous nonbasic one whose entry the combination zeroes;
// - RasObj, the work storage of the row reduction of a set of k tableau rows
//   held as cut pairs;
// - ScgObj, the work row, arrays and rounding settings of the strong CG
//   separator;
// - RndaObj, RndbObj, RndcObj and RnddObj, the work objects of the four
//   alternative cut-row roundings (engine/separators/rndalt.h): a work row,
//   per-variable arrays and the settings of one rounding. No separator
//   builds them and no parameter reaches them; whoever builds one sets the
//   limits it needs.
//
// Each is built in the caller's size-class manager like every working object
// (engine/sepobjects/build.h): a complete object in the slot or null, nothing
// reported. Per variable means indexed 1..xj, per row by basis position
// 1..xm. Logicals hold -1 for true, 0 for false.
#pragma once

#include <cstdint>

#include "engine/cuts/cutrow.h"
#include "engine/cuts/rows.h"
#include "engine/cuts/rowset.h"
#include "engine/pools/manager.h"
#include "engine/pools/pooled.h"

namespace orbe {

struct ParObj {
  // ---- rows ----
  CutPair* leave = nullptr;       // R: tableau row of the chosen leaving position (length xj)
  SparseRow* basic = nullptr;     // A: the disjunction's basic variables with their multipliers (xj)
  SparseRow* nonbasic = nullptr;  // B: the disjunction's nonbasic variables with their multipliers (xj)
  SparseRow* posrow = nullptr;    // P: the multipliers of A at the basis positions of their variables (xm)

  // ---- arrays, in their order ----
  PooledArray<Int4, 1> exclrow;   // xm: rows tried without success in the current step (nexcl of them)
  PooledArray<Int4, 1> exclflag;  // xm: per row, 1 while it is on that list
  PooledArray<Real8, 1> tau;      // xm: per row, its value in the last row pricing
  PooledArray<Int4, 1> sorted;    // xm: the rows the last pricing valued, by decreasing |tau|
  PooledArray<Real8, 1> xbar;     // xj: x* of every variable basic at the start, 0 for the others
  PooledArray<Int4, 1> outlist;   // xm: variables that left the basis in this run's pivots and have not
                                  // entered again (nout of them)
  PooledArray<Int4, 1> outplace;  // xj: per variable its place in outlist, 0 when absent
  PooledArray<Int4, 1> dpos;      // xj: per variable of A, its last known basis position

  // ---- settings ----
  double entmin = 1e-5;           // smallest leaving-row entry of an entering candidate
  double taumin = 0.0005;         // smallest |tau| of a leaving row
  double stopnorm = 1e-5;         // squared continuous norm of S at or below which the run stops
  double redmin = 0.01;           // smallest relative reduction of the squared continuous norm
  double violmin = 0.0001;        // smallest violation of a combination (with the violation test)
  double wviol = 0.1;             // weight of the relative change of the violation
  double wnorm = 0.9;             // weight of the norm reduction
  std::int32_t furthlim = 20;     // further rows tried per step (bounds furth)
  std::int32_t pivlim = 20;       // most pivots (bounds pivots)
  std::int32_t logcont = 0;       // logical: integer logicals count as continuous (norms over every column
                                  // but the integer structurals; false: over the non-integer columns)
  std::int32_t integ = -1;        // logical: leaving variables integer, entering ones continuous
  std::int32_t structent = 0;     // logical: entering variables structural only
  std::int32_t structlv = 0;      // logical: leaving variables structural only
  std::int32_t violtest = 0;      // logical: a combination must be violated by more than violmin
  std::int32_t fractest = 0;      // logical: the combined row's fractional part must lie in (0.05, 0.95)

  // ---- state of a run ----
  std::int32_t furth = 0;         // further rows tried for one pivot
  std::int32_t pivots = 0;        // pivots carried out
  std::int32_t nexcl = 0;         // entries of exclrow
  std::int32_t pos = 0;           // a position
  std::int32_t nout = 0;          // entries of outlist
  std::int32_t steps = 0;         // steps taken
  std::int32_t pivfail = 0;       // pivots that failed
  std::int32_t subcount[2] = {};  // two counts kept by a sub-step
};

struct RasObj {
  CutPair* first = nullptr;       // one row of the pair being reduced (length xj)
  CutPair* second = nullptr;      // the other row
  PooledArray<Real8, 1> norm;     // k: per row of the set, the squared norm of its continuous part
  PooledArray<Int4, 1> rowstamp;  // k: per row, the stamp plus 1, written when the row is replaced
  PooledArray<Int4, 2> pairstamp; // k x k: per pair (i, j), the stamp, written when the pair is tried
  double tol = 1e-5;              // tolerance of the reduction
  double improve = 0.05;          // improvement threshold of a replacement
  std::int32_t skipint = 0;       // logical: norms and products over every column but the integer
                                  // structurals (false: over the non-integer columns)
  std::int32_t nred = 0;          // rows replaced by the current reduction
  std::int32_t stamp = 0;         // raised during a reduction; the stamp arrays record its values
};

// The rounding object of the strong CG separator. Its first fields have the
// layout of the column work area of the cut-row rounding, but from the
// eighth on it differs (a divisor limit where the work area keeps a
// powers-of-two switch) and its bound weight is 0.999: the two are separate
// record types and never stand for each other.
struct ScgObj {
  CutRow* work = nullptr;         // scratch row (length xj)
  PooledArray<Real8, 1> divisors; // xj: candidate divisors of the row; entry 1 is always 1.0
  PooledArray<Int4, 1> bndside;   // xj: per column the bound of the bound substitution (+1 lower, -1 upper)
  PooledArray<Int4, 1> bndcol;    // xj: per column the column of the variable bound used, -1 simple bound
  std::int32_t manydiv = 0;       // logical: the distinct |coefficients| above 1e-9 of the integer
                                  // structurals are further divisors
  std::int32_t varbnd = -1;       // logical: continuous structurals may go through their variable bounds
  double bndwt = 0.999;           // weight of the upper bound in the choice of the bound to substitute
  std::int32_t divlim = 0;        // most divisors in all; 0 or 1: the divisor 1.0 only
  std::int32_t intset2 = 0;       // a second integer setting
  double mineff = 1e-7;           // the output cut is cleared unless the best divisor's result exceeds this
  double minfrac = 0.01;          // a divisor is used only when the scaled rhs's fractional part is farther
                                  // than this from 0 and from 1
  std::int32_t rowopt = 0;        // handed with the tableau row to the row preparation
};

// The work objects of the alternative cut-row roundings. Each begins with a
// scratch row and the candidate values (c for a divisor 1/c, or the
// multiplier itself) and ends with its settings; every array has xj
// entries, the lists among them at most one entry per variable. The class
// lists, marks, ranks and the K and L values of the lifted roundings are
// rebuilt by every rounding call and mean nothing outside it.

// The lifted rounding with a second divisor (xrndca).
struct RndaObj {
  CutRow* work = nullptr;          // scratch row (length xj): each rounded row in turn
  PooledArray<Real8, 1> cands;     // xj: candidate values c (divisor 1/c)
  PooledArray<Int4, 1> bndside;    // xj: per column the bound of the bound substitution (+1 lower, -1 upper)
  PooledArray<Int4, 1> bndcol;     // xj: per column the integer column of the variable bound used, -1 none
  PooledArray<Real8, 1> second;    // xj: the second divisors (delta) of one divisor d
  PooledArray<Int4, 1> poslist;    // xj: integer columns of the positive class
  PooledArray<Int4, 1> neglist;    // xj: integer columns of the negative class
  PooledArray<Int4, 1> mark;       // xj: per column its class (1, 2 positive; -1, -2 negative)
  PooledArray<Int4, 1> biglist;    // xj: the large class, by increasing coefficient
  PooledArray<Int4, 1> rank;       // xj: per column its rank in the large class
  PooledArray<Int4, 1> kstop;      // xj: per positive-class column the stop index K
  PooledArray<Int4, 1> lcount;     // xj: per positive-class column the last count L
  std::int32_t fromrow = 0;        // logical: divisors 1 and the row's |integer coefficients| (false: 1 alone)
  std::int32_t varbnd = -1;        // logical: the bound substitution may use variable bounds
  double bndwt = 0.9999;           // weight of the upper bound in the choice of the bound to substitute
  std::int32_t candlim = 0;        // most candidates taken from the row
  std::int32_t seclim = 0;         // most second divisors per divisor
  double mineff = 1e-7;            // a rounded cut is kept only when its distance exceeds this value
  std::int32_t firstint = 0;       // position of the first integer column of the ordered base row (per call)
};

// The two-step rounding (xrndcb).
struct RndbObj {
  CutRow* work = nullptr;          // scratch row (length xj)
  PooledArray<Real8, 1> cands;     // xj: candidate values c (divisor 1/c)
  PooledArray<Int4, 1> bndside;    // xj: per column the bound of the bound substitution (+1 lower, -1 upper)
  PooledArray<Int4, 1> bndcol;     // xj: per column the integer column of the variable bound used, -1 none
  PooledArray<Real8, 1> second;    // xj: the step values (alpha) of one divisor d
  std::int32_t fromrow = 0;        // logical: divisors 1 and the row's |integer coefficients| (false: 1 alone)
  std::int32_t varbnd = -1;        // logical: the bound substitution may use variable bounds
  double bndwt = 0.9999;           // weight of the upper bound in the choice of the bound to substitute
  std::int32_t candlim = 0;        // most candidates taken from the row
  std::int32_t seclim = 0;         // most step values per divisor
  double mineff = 1e-7;            // a rounded cut is kept only when its distance exceeds this value
  std::int32_t firstint = 0;       // position of the first integer column of the ordered base row (per call)
};

// The Gomory mixed-integer rounding of a row complemented by the LP status
// (xrndcc).
struct RndcObj {
  CutRow* work = nullptr;          // scratch row (length xj)
  PooledArray<Real8, 1> cands;     // xj: the multipliers m
  std::int32_t many = 0;           // logical: more multipliers than 1
  std::int32_t fromrow = 0;        // logical: with many, 1 and |ceil(1/a_j)| of the row (false: 1, 2, 4, 8)
  std::int32_t candlim = 0;        // most multipliers taken from the row
  double mineff = 1e-7;            // a rounded cut is kept only when its distance exceeds this value
};

// The lifted rounding (xrndcd).
struct RnddObj {
  CutRow* work = nullptr;          // scratch row (length xj)
  PooledArray<Real8, 1> cands;     // xj: candidate values c (divisor 1/c)
  PooledArray<Int4, 1> bndside;    // xj: per column the bound of the bound substitution (+1 lower, -1 upper)
  PooledArray<Int4, 1> bndcol;     // xj: per column the integer column of the variable bound used, -1 none
  PooledArray<Int4, 1> poslist;    // xj: integer columns of the positive class
  PooledArray<Int4, 1> neglist;    // xj: integer columns of the negative class
  PooledArray<Int4, 1> mark;       // xj: per column its class (1, 2 positive; -1, -2 negative)
  PooledArray<Int4, 1> biglist;    // xj: the large class, by increasing coefficient
  PooledArray<Int4, 1> rank;       // xj: per column its rank in the large class
  PooledArray<Int4, 1> kstop;      // xj: per positive-class column the stop index K
  PooledArray<Int4, 1> lcount;     // xj: per positive-class column the last count L
  std::int32_t fromrow = 0;        // logical: divisors 1 and the row's |integer coefficients| (false: 1 alone)
  std::int32_t varbnd = -1;        // logical: the bound substitution may use variable bounds
  double bndwt = 0.9999;           // weight of the upper bound in the choice of the bound to substitute
  std::int32_t candlim = 0;        // most candidates taken from the row
  double mineff = 1e-7;            // a rounded cut is kept only when its distance exceeds this value
  std::int32_t firstint = 0;       // position of the first integer column of the ordered base row (per call)
};

// The pair R, the rows A, B (length xj) and P (xm), then the eight arrays;
// the first (exclrow) from a chunk of 4 xm bytes.
void parobj_create(SizeClassManager* mgr, ParObj*& slot);
void parobj_destroy(SizeClassManager* mgr, ParObj*& slot);
// The two pairs, then the norms, the row stamps and the pair stamps (one
// chunk of 4 k^2 bytes), for a set of k rows.
void rasobj_create(SizeClassManager* mgr, RasObj*& slot, int k);
void rasobj_destroy(SizeClassManager* mgr, RasObj*& slot);
// The work row, then the divisors and the two bound arrays.
void scgobj_create(SizeClassManager* mgr, ScgObj*& slot);
void scgobj_destroy(SizeClassManager* mgr, ScgObj*& slot);
// The work row, then the arrays in field order (all of length xj).
void rndaobj_create(SizeClassManager* mgr, RndaObj*& slot);
void rndaobj_destroy(SizeClassManager* mgr, RndaObj*& slot);
void rndbobj_create(SizeClassManager* mgr, RndbObj*& slot);
void rndbobj_destroy(SizeClassManager* mgr, RndbObj*& slot);
void rndcobj_create(SizeClassManager* mgr, RndcObj*& slot);
void rndcobj_destroy(SizeClassManager* mgr, RndcObj*& slot);
void rnddobj_create(SizeClassManager* mgr, RnddObj*& slot);
void rnddobj_destroy(SizeClassManager* mgr, RnddObj*& slot);

}  // namespace orbe
