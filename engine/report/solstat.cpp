// Solution status codes and the reported solution vectors.
//
// Every reported variable (columns 1..xn, then the logical xn+i of each model
// row i = 1..xmorig) gets one status byte in lptyp: the tens digit describes
// it in the LP solution, the units digit in the last integer solution. The
// reported values and reduced costs are unscaled; a row reports its activity
// and its dual, so a logical's value and reduced cost change sign.
#include "engine/report/solstat.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/imr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/ipp/eucl.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/result.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/solfile.h"

namespace orbe {

namespace {

// Status digits of a reported variable.
enum : int { kBasic = 1, kAtLower = 2, kAtUpper = 3, kFixed = 4, kSuperbasic = 5, kBelow = 6, kAbove = 7 };

inline bool has(int j, std::int32_t mask) { return (xkey[j] & mask) != 0; }

// Unscaled value, reduced cost and bounds of variable j, as the simplex left
// them in xx, xdjsc, xlb and xub. A logical is turned into its row: value and
// reduced cost change sign and the bounds become the row limits -xub, -xlb.
// Bounds come from `lo` and `up`; infinite bounds are never divided.
struct Reported {
  double value, djred, lower, upper;
};

Reported reported(int j, const double* lo, const double* up) {
  const bool logical = j > xn;
  // Columns are held scaled in state 2 and above; rows are scaled from state 1.
  const bool scaled = logical ? xscflg > 0 : xscflg > 1;
  Reported r{};
  if (!logical) {
    r.value = xx[j];
    // An empty column's reduced cost is its cost, also when the LP set-up
    // took it out of the LP.
    r.djred = xecfnd(j) != nullptr ? xcost[j] : xdjsc[j];
    r.lower = lo[j];
    r.upper = up[j];
  } else {
    r.value = -xx[j];
    r.djred = -xdjsc[j];
    r.lower = -up[j];
    r.upper = -lo[j];
  }
  if (scaled) {
    const double s = xdscal[j];
    r.value /= s;
    r.djred *= s;
    if (r.lower > -xinf) r.lower /= s;
    if (r.upper < xinf) r.upper /= s;
  }
  return r;
}

// A row the Euclidean reduction scaled by f holds f times the activity of the
// row as given; its report divides by f. The factor of row i, in the
// order of the search's rows: a compacted LP had them permuted back into the
// model's order by the postsolve (logical xn + i is model row i, search row
// xrperm(i)). 1.0 for a row the reduction left alone.
double euclid_factor(int j) {
  int i = j - xn;
  if (xlppre >= 0 && xlpcpd > 0 && xrperm != nullptr) i = xrperm[i];
  if (i < 1 || static_cast<std::size_t>(i) >= xeucfa.size()) return 1.0;
  const double f = xeucfa[static_cast<std::size_t>(i)];
  return f > 0.0 ? f : 1.0;
}

// Activity (value) and dual (djred) of a row the Euclidean reduction scaled,
// back to the row as given. Its limits as well when `limits`: the search's
// own arrays hold the scaled row's limits; after the postsolve the logical
// carries the limits of the row as given, and only the values are the
// scaled row's.
void as_given(int j, Reported& r, bool limits) {
  const double f = euclid_factor(j);
  if (f == 1.0) return;
  r.value /= f;
  r.djred *= f;
  if (!limits) return;
  if (r.lower > -xinf) r.lower /= f;
  if (r.upper < xinf) r.upper /= f;
}

// The logicals of the rows out of the LP (free rows), which the simplex
// does not keep, from the matrix and the columns' values (xrwact; nothing
// when no row was made inactive or the LP is compacted).
void inactive_logicals() {
  if (xnirow < 1 || xlpcpd != 0 || xinact == nullptr || xjcp == nullptr || xia == nullptr || xa == nullptr) return;
  std::vector<double> work(static_cast<std::size_t>(xm) + 1, 0.0);
  xrwact(xjcp, xinact, xia, xa, xx, work.data());
}

// An empty column is reported within its own bounds, not those the LP
// set-up fixed it at (unscaled, as the model gave them).
void own_bounds(int j, Reported& r) {
  if (const EmptyColumn* e = xecfnd(j)) {
    r.lower = e->lb;
    r.upper = e->ub;
  }
}

// Digit for a bound violation (6 below, 7 above), or 0 within the bounds.
int violation(const Reported& r) {
  if (r.lower - xtolx > r.value) return kBelow;
  if (r.value > r.upper + xtolx) return kAbove;
  return 0;
}

// The bounds differ by no more than the fixing tolerance.
inline bool fixed(const Reported& r) { return std::fabs(r.lower - r.upper) <= xtolfx; }
inline bool fixed(int j) { return std::fabs(xlb[j] - xub[j]) <= xtolfx; }

// Status digit of variable j, the first rule that applies: below, above,
// basic, fixed, then the side of its bound. A logical at its upper bound is
// its row at the lower limit, and bit 27 is not read on a logical. In an
// integer solution an integer column within its bounds gets 0 (a 6 or 7 of an
// earlier solution must not survive) and no column is superbasic.
int status_digit(int j, const Reported& r, bool integer) {
  if (const int d = violation(r)) return d;
  const bool logical = j > xn;
  if (integer && !logical && has(j, kKeyInteger)) return 0;
  if (has(j, kKeyBasic)) return kBasic;
  if (!logical && xecfnd(j) != nullptr) {
    // An empty column lies at one of its own bounds.
    if (fixed(r)) return kFixed;
    return std::fabs(r.value - r.upper) <= xtolx && std::fabs(r.value - r.lower) > xtolx ? kAtUpper : kAtLower;
  }
  if (fixed(j)) return kFixed;
  if (logical) return has(j, kKeyAtUpper) ? kAtLower : kAtUpper;
  if (has(j, kKeyAtUpper)) return kAtUpper;
  if (!integer && has(j, kKeySuperbasic)) return kSuperbasic;
  return kAtLower;
}

// The row of logical j in an integer solution, judged by the logical's
// current bounds: they hold the limits the solution was found within, in the
// row factors of the values (bounds saved at the start of the search may
// stand in other factors, or were not saved for the logicals). A row the
// Euclidean reduction scaled reports as given; without the postsolve the
// arrays are the search's, after it they are the model's.
Reported integer_row(int j) {
  Reported r = reported(j, xlb, xub);
  if (has(j, kKeyRowGcd)) as_given(j, r, xlppre < 0);
  return r;
}

}  // namespace

void xsirow(int j, double& lower, double& upper) {
  const Reported r = integer_row(j);
  lower = r.lower;
  upper = r.upper;
}

// Sets the LP digits of lptyp and the vectors xlpsol and xlpdj, then writes the
// solution report that xoutsl asks for.
void xsolst() {
  const int nrep = xn + xmorig;
  inactive_logicals();
  // 1-2. Structural columns, then the logicals of the model rows.
  for (int j = 1; j <= nrep; ++j) {
    Reported r = reported(j, xlb, xub);
    own_bounds(j, r);
    xlpsol[j] = r.value;
    xlpdj[j] = r.djred;
    lptyp[j] = static_cast<std::int8_t>(10 * status_digit(j, r, false));
  }
  // 3. Reduced costs in the user's sense when maximising.
  if (xmaxfl == 1)
    for (int j = 1; j <= nrep; ++j) xlpdj[j] = -xlpdj[j];
  // 4. The report.
  if (xoutsl <= 0) return;
  if (xoutsl <= 2) xwrsol();
  else xwrips();
}

// Sets the integer digits of lptyp and the vectors xintso and xdjint from the
// integer solution the simplex left; writes no file.
void xsolsi() {
  const int nrep = xn + xmorig;
  inactive_logicals();
  // 1-2. Columns and logicals; the tens digit of the LP solution stays. A row
  //      scaled by the Euclidean reduction reports as the row it was given.
  for (int j = 1; j <= nrep; ++j) {
    Reported r = j > xn ? integer_row(j) : reported(j, xlb, xub);
    own_bounds(j, r);
    xintso[j] = r.value;
    xdjint[j] = r.djred;
    lptyp[j] = static_cast<std::int8_t>(10 * (lptyp[j] / 10) + status_digit(j, r, true));
  }
  // 3. Reduced costs in the user's sense when maximising.
  if (xmaxfl == 1)
    for (int j = 1; j <= nrep; ++j) xdjint[j] = -xdjint[j];
}

}  // namespace orbe
