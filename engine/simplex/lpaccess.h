// engine/simplex/lpaccess.h — how the integer side reads the LP: status tests
// of xkey, bounds, values and costs in unscaled terms, basis-head lookups;
// and the routines that put the basic solution into xx, compute the reduced
// costs, solve a given sparse row with the basis inverse and refactorize with
// the removal of superbasic variables.
//
// Logical results are -1 true and 0 false. Unscaled terms: a logical's value
// (or bound) less its row shift xmrhs, divided by the scale factor xdscal(j)
// while the model is scaled (xscflg > 0); a result within 1e-9 of 0 is 0.
// Bounds at or beyond 1e20 in magnitude are infinite (whatever xinf is) and
// come back neither shifted nor divided. The status test of bit 19, xkyint,
// is declared with the LP state (engine/simplex/lpstate.h).
#pragma once

#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

// ---- status tests on xkey(j) ----
inline int xkybin(int j) { return (xkey[j] & kKeyBinary) ? -1 : 0; }       // 0-1 variable (bit 18)
inline int xkyfix(int j) { return (xkey[j] & kKeyFixed) ? -1 : 0; }        // fixed (bit 17)
inline int xkybas(int j) { return (xkey[j] & kKeyBasic) ? -1 : 0; }        // basic (bit 22)
inline int xkynbs(int j) { return (xkey[j] & kKeyBasic) ? 0 : -1; }        // nonbasic (bit 22 clear)
inline int xkyina(int j) { return (xkey[j] & kKeyOutOfLp) ? -1 : 0; }      // out of the LP (bit 12)
inline int xkyprc(int j) { return (xkey[j] & kKeyNoPrice) ? 0 : -1; }      // subject to reduced-cost tests (bit 26 clear)
inline int xkyatu(int j) { return (xkey[j] & kKeyAtUpper) ? -1 : 0; }      // nonbasic at its upper bound (bit 23)
inline int xkyrej(int j) { return (xkey[j] & kKeyRejected) ? -1 : 0; }     // rejected leaving variable (bit 9)
inline int xkyfre(int j) { return (xkey[j] & kKeyFree) ? -1 : 0; }         // free (bit 16)

// ---- values in unscaled terms ----
double xgetlb(int j);  // lower bound of variable j
double xgetub(int j);  // upper bound
double xgetx(int j);   // value xx(j)
double xgetxb(int i);  // value of the basic variable of position i (xbxx(i), by the rules of xh(i))
double xgetrg(int j);  // lb - ub when both are finite; 0 with only lb finite; -1e20 when lb is infinite
double xubinf(int j);  // 1e20 when the upper bound is infinite, else 0
double xbsdst(int i);  // basic variable of position i: value - ub when ub is finite, else value - lb
double xgetc(int j);   // cost xcost(j) as stored (scaled, internal minimisation sense)

// ---- basis head ----
int xgetbh(int i);           // the variable basic in position i
int xfndbh(int j, int hint); // basis position of variable j (hint tried first); -1 when j is nonbasic

// ---- basic solution ----
// xx(xh(i)) := xbxx(i) for every position: xx then holds every variable's value.
void xscatb();
// Reduced costs into xdjsc: c_j - pi.a_j for a structural (costs count as 0
// while xnif is not 0), -pi_i for the logical of row i.
void xcmpdj();

// ---- sparse row solve ----
// Loads the n (position, value) pairs idx(1..n), val(1..n) into the cleared
// sparse work vector xpi3 (a repeated position adds up), solves it with the
// basis inverse in place (xpi3 := the row times B^-1) and then zeroes every
// listed entry of magnitude at most max(1e-9, 1e-9 * largest) and its marker;
// such entries stay in the list. xrtcod 0, or the failure of the solve.
void xbtrsp(int n, const std::int32_t* idx, const double* val);
// Zeroes every listed entry of xpi3 and its marker; xnpi3 := 0.
void xclpi3();

// ---- integral rows ----
// Marks (bit 19) the logical of every row not yet marked whose finite
// unscaled bounds (at least one) are integral within 1e-9 and whose entries
// in the row-wise copy of the integer side (xirp, xrentr, xja, xar) are all
// integral within 1e-9 on integer columns: such a logical takes only integer
// values at an integer point.
void xslint();

// ---- refactorization ----
// Refactorizes when the trigger asks for it; when the factorization replaced
// singular columns, moves every priced, non-free nonbasic variable lying more
// than xtolzr off its bound back onto it and recomputes the basic values.
// Rebuilds the row-to-eta map and clears the solve statistics. True (-1) when
// xrtcod is 0 on return.
int xrmsup();

namespace simplex {
// Adds v at row i of the listed work vector xpi3, listing and marking the
// row on first touch (the value of a row that is not marked is overwritten).
inline void add_pi3(int i, double v) {
  if (xiwork[i] == 0) {
    xiwork[i] = 1;
    xistck[++xnpi3] = i;
    xpi3[i] = v;
  } else {
    xpi3[i] += v;
  }
}
// The second and third steps of xbtrsp on a row already loaded into the
// listed work vector xpi3: the solve with the basis inverse and the drop of
// tiny entries. xrtcod 0, or the failure of the solve.
void solve_loaded_row();
// Share d of the rows above which a row of B^-1 [A I] is better formed
// column by column than from the matrix rows of its nonzero entries: 0.3
// while the model has at most 125000 columns (8 xn <= 10^6); above, 0.1 when
// xn > 10 xm, 0.15 when xn > 4 xm, 0.2 when xn > 2 xm, else 0.3. The dual's
// pivot row and the tableau rows of the cut separators compare their counts
// of listed rows with d xm.
double row_density();
// The rejection of the leaving variable xout that the dual simplex and the
// separators' pivot step share: bit 9 set (xnrjcu counts it when it was not
// set), one more rejected pivot in xnrjct.
void reject_leaving();
// The raise of the minimum pivot tolerance after a rejection or an
// inaccurate update: xtolpv := min(10 xtolpv, 1e-5).
void raise_tolpv();
}  // namespace simplex

}  // namespace orbe
