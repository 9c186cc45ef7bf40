// engine/cuts/cutrow.h — the cut row: lhs <= sum a_j x_j <= rhs over the
// variables of the LP (structural columns 1..xn, then the logical of row i
// at xn + i), a sparse row with its two sides and an identifier.
//
// Every cut travels as a cut row: model rows are loaded into one to be
// combined, and cuts are cleaned, complemented, measured against the LP
// point and tested before they go to the cut pool. A cut in its final form
// is a <=-row (lhs -1e20, rhs finite). A missing side is the literal value
// 1e20 (rhs) or -1e20 (lhs) and every test compares against these values.
// Bounds and values of variables are read unscaled through the LP access
// layer (xgetlb, xgetub, xgetx); model rows come from the row-wise copy of
// IP preprocessing (xirp, xrentr, xja, xar).
#pragma once

#include <cstdint>

#include "engine/cuts/rows.h"
#include "engine/cuts/sprow.h"

namespace orbe {

inline constexpr double kCutInf = 1e20;  // a missing side or bound of a cut row

struct CutRow {
  SparseRow* row = nullptr;  // the coefficients a_j, columns 1..xj
  double rhs = 0.0;          // upper side; kCutInf or more: none
  double lhs = 0.0;          // lower side; -kCutInf or less: none
  std::int32_t id = -1;      // -1 none; the model row it was loaded from, or its row number in a row set
};

// ---- the sparse row's operations on the cut's row ----
inline double cutrow_get(const CutRow* c, int j) { return sprow_get(c->row, j); }
inline void cutrow_setval(CutRow* c, int j, double v) { sprow_setval(c->row, j, v); }
inline int cutrow_index(const CutRow* c, int k) { return sprow_index(c->row, k); }
inline void cutrow_setidx(CutRow* c, int k, int j) { sprow_setidx(c->row, k, j); }
inline bool cutrow_marked(const CutRow* c, int j) { return sprow_marked(c->row, j); }
inline void cutrow_mark(CutRow* c, int j) { sprow_mark(c->row, j); }
inline void cutrow_unmark(CutRow* c, int j) { sprow_unmark(c->row, j); }
inline int cutrow_nnz(const CutRow* c) { return sprow_nnz(c->row); }
inline void cutrow_setnnz(CutRow* c, int n) { sprow_setnnz(c->row, n); }
inline void cutrow_set(CutRow* c, int j) { sprow_set(c->row, j); }
inline void cutrow_set(CutRow* c, int j, double v) { sprow_set(c->row, j, v); }
inline void cutrow_compact(CutRow* c) { sprow_compact(c->row); }
inline void cutrow_dropz(CutRow* c) { sprow_dropz(c->row); }
inline void cutrow_unmarkall(CutRow* c) { sprow_unmarkall(c->row); }
inline bool cutrow_nomark(const CutRow* c) { return sprow_nomark(c->row); }
inline double cutrow_sqnorm(const CutRow* c) { return sprow_sqnorm(c->row); }
inline double cutrow_sqnrmc(const CutRow* c) { return sprow_sqnrmc(c->row); }
inline double cutrow_sqnrms(const CutRow* c) { return sprow_sqnrms(c->row); }
inline double cutrow_sqnrmi(const CutRow* c) { return sprow_sqnrmi(c->row); }
inline double cutrow_dot(const CutRow* x, const CutRow* y) { return sprow_dot(x->row, y->row); }
inline double cutrow_dotc(const CutRow* x, const CutRow* y) { return sprow_dotc(x->row, y->row); }
inline double cutrow_dots(const CutRow* x, const CutRow* y) { return sprow_dots(x->row, y->row); }
inline double cutrow_dot2(const CutRow* x, const CutRow* y) { return sprow_dot2(x->row, y->row); }
inline double cutrow_lpsum(const CutRow* c, const double* point = nullptr) { return sprow_lpsum(c->row, point); }
inline bool cutrow_hassml(const CutRow* c, double tol) { return sprow_hassml(c->row, tol); }
inline bool cutrow_hasdup(const CutRow* c) { return sprow_hasdup(c->row); }
inline bool cutrow_intscl(const CutRow* c, int maxden, double limit, double& factor, bool all = false) {
  return sprow_intscl(c->row, maxden, limit, factor, all);
}

// ---- the cut's own operations ----
void cutrow_clear(CutRow* c);          // sprow_clear; rhs 0, lhs 0, id -1
bool cutrow_isempty(const CutRow* c);  // id -1, |rhs|, |lhs| <= 1e-9 and the row empty
inline void cutrow_incnnz(CutRow* c) { ++c->row->nnz; }
inline double cutrow_rhs(const CutRow* c) { return c->rhs; }
inline void cutrow_setrhs(CutRow* c, double v) { c->rhs = v; }
inline double cutrow_lhs(const CutRow* c) { return c->lhs; }
inline void cutrow_setlhs(CutRow* c, double v) { c->lhs = v; }
inline int cutrow_id(const CutRow* c) { return c->id; }
inline void cutrow_setid(CutRow* c, int i) { c->id = i; }
// Model row i is inactive (xinact(i) < 2).
bool cutrow_inact(int i);
// Loads model row i (the cut clear on entry): its entries from the row-wise
// copy, rhs and lhs the negated lower and upper bound of its logical (a
// missing bound of the logical a missing side), id i.
void cutrow_frommod(CutRow* c, int i);
// y := a y + b x, the sides combined so that a missing side of y, or a
// missing side of x that b takes into it, stays missing.
void cutrow_comb(CutRow* y, const CutRow* x, double a, double b);
// Makes a cut safe for the pool: lhs dropped; coefficients 0 < |a| <= 1e-7
// moved into the rhs by a bound (-1 or +1 for a bound within 1e-9 of 0) and
// zeroed, a bound of magnitude 1e5 or more voiding the cut (rhs 1e20); then
// compacted and voided (rhs 1e20, lhs -1e20) when max|a| / min|a| > 1e6.
// True when the cut was kept; false at once for a missing rhs.
bool cutrow_clean(CutRow* c);
// False, with both sides missing, when max|a| / min|a| over |a| > 1e-9 exceeds 1e6.
bool cutrow_dynchk(CutRow* c);
// Replaces every logical by minus its model row (sides unchanged); the
// logicals stay listed with value 0.
void cutrow_subslk(CutRow* c);
// Complements the nonbasic variables to the bound they sit at (at upper: the
// coefficient negated), shifting the finite sides; a variable whose bound is
// infinite is neither complemented nor shifted, and a missing side stays
// missing. cutrow_uncmpl undoes it exactly while the basis is unchanged.
void cutrow_cmplmt(CutRow* c);
void cutrow_uncmpl(CutRow* c);
// Non-integer columns first (xsrtky); first := 1 + the leading non-integer entries.
void cutrow_sortix(CutRow* c, int& first);
// (a.x - rhs) / ||a|| at the LP point; -1e20 for an empty row or a row whose values are all 0.
double cutrow_dist(const CutRow* c);
// a.x - rhs at the LP point; -1e20 for an empty row.
double cutrow_viol(const CutRow* c);
// The entries' column counts (1 per logical) sum to more than 6 xn.
bool cutrow_dense(const CutRow* c);
// Sides within 1e-9 and sprow_same.
bool cutrow_same(const CutRow* x, const CutRow* y);
// The two cuts differ in a coefficient or a side: not cutrow_same.
inline bool cutrow_differ(const CutRow* x, const CutRow* y) { return !cutrow_same(x, y); }
// Finite sides integral within 1e-9 and sprow_inttst.
bool cutrow_inttst(const CutRow* c);
// Reduction modulo 2 of the finite sides and the coefficients.
void cutrow_mod2(CutRow* c);
// Multiplies the cut by f (the sides swapped first when f < 0; f becomes
// |f|): with `rnd`, values within 1e-9 of an integer after scaling are
// snapped to it where the column is integer, `all` is given or the scaled
// value is integral; the sides of an all-integer row are rounded inward.
void cutrow_round(CutRow* c, double& f, bool rnd = false, bool all = false);
// Chvatal-Gomory rounding of the single-sided cut after shifting every column
// to a finite bound; false for a cut without sides or with a free column.
bool cutrow_cground(CutRow* c);

// ---- further operations kept with the type ----
bool cutrow_clnsml(CutRow* c);          // the bound moves of cutrow_clean only (no compaction, no dynamism test)
double cutrow_sclfac(const CutRow* c);  // scale factor of the row, -1 to reject it
bool cutrow_clnscl(CutRow* c);          // divides the cut by cutrow_sclfac and moves or drops tiny values
bool cutrow_intprj(CutRow* c);          // bounds the non-integer columns into the rhs
void cutrow_dropcn(CutRow* c);          // drops the non-integer columns
bool cutrow_bndshf(CutRow* c);          // shifts every column to its lower (else upper, negated) bound
void cutrow_bnduns(CutRow* c);          // undoes cutrow_bndshf
void cutrow_print(CutRow* c);           // debug listing to the log

// Bound substitution of a base row (a <=-row) before a mixed-integer
// rounding (engine/cuts/mirrnd.cpp). lhs := -1e20; then each entry j, in
// list order and with the columns it appends, is put at a distance from a
// bound: a simple one, or for a continuous structural column with `usevb`
// its variable bound s x_k + c (xvlbj.., xvubj.. at the LP value of x_k)
// where that is tighter by more than 1e-9. The lower bound when x_j lies
// below (1 - w) lb + w ub by more than 1e-9, the upper one when above; on a
// tie the lower one unless only it is a variable bound; a missing bound is
// never taken. j keeps its coefficient a: side[j] = +1 says it stands for
// x_j - lb, -1 for ub - x_j; vbcol[j] is the column k of the variable bound
// used (k's coefficient raised by a s, k appended when absent; the rhs less
// a c), or -1 for a simple bound (the rhs less a times it). Nothing is
// reordered: an integer column that a variable bound raises must stand
// after that continuous column. side and vbcol (1-based by column) are
// written for the row's entries only. With lo, hi and cmpl given and *cmpl
// true, when the rhs's fractional part lies outside [lo, hi], one column at
// a simple bound moves to its other, finite simple bound: of those that
// bring it inside, the best rated (on a tie the smaller fraction). False at
// once for a column with neither bound: the row is then partly transformed
// and must be dropped. Costs time in proportion to the entries.
bool cutrow_mirrnd(CutRow* c, std::int32_t* side, std::int32_t* vbcol, bool usevb, double w,
                   const double* lo = nullptr, const double* hi = nullptr, const bool* cmpl = nullptr);

}  // namespace orbe
