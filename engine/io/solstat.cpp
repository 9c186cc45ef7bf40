// Solution status codes and the reported solution vectors.
//
// Every reported variable (columns 1..xn, then the logical xn+i of each model
// row i = 1..xmorig) gets one status byte in lptyp: the tens digit describes
// it in the LP solution, the units digit in the last integer solution. The
// reported values and reduced costs are unscaled; a row reports its activity
// and its dual, so a logical's value and reduced cost change sign.
#include "engine/io/solstat.h"

#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/params.h"
#include "engine/core/settings.h"
#include "engine/io/solfile.h"
#include "engine/mip/mipstate.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

// Status digits of a reported variable.
enum : int { kBasic = 1, kAtLower = 2, kAtUpper = 3, kFixed = 4, kSuperbasic = 5, kBelow = 6, kAbove = 7 };

inline bool has(int j, std::int32_t mask) { return (xkey[j] & mask) != 0; }

// Unscaled value, reduced cost and bounds of variable j, as the simplex left
// them in xx, xdjsc, xlb and xub. A logical is turned into its row: value and
// reduced cost change sign and the bounds become the row limits -xub, -xlb.
// Bounds come from `lo` and `up` (the current or the saved ones); infinite
// bounds are never divided.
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
    r.djred = xdjsc[j];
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

// Digit for a bound violation (6 below, 7 above), or 0 within the bounds.
int violation(const Reported& r) {
  if (r.lower - xtolx > r.value) return kBelow;
  if (r.value > r.upper + xtolx) return kAbove;
  return 0;
}

// The stored bounds differ by no more than the fixing tolerance.
inline bool fixed(int j) { return std::fabs(xlb[j] - xub[j]) <= xtolfx; }

}  // namespace

// Sets the LP digits of lptyp and the vectors xlpsol and xlpdj, then writes the
// solution report that xoutsl asks for.
void xsolst() {
  const int nrep = xn + xmorig;
  // 1. Structural columns: violation first, then basic, fixed, at upper,
  //    superbasic, else at lower.
  for (int j = 1; j <= xn; ++j) {
    const Reported r = reported(j, xlb, xub);
    xlpsol[j] = r.value;
    xlpdj[j] = r.djred;
    int d = violation(r);
    if (d == 0) {
      if (has(j, kKeyBasic)) d = kBasic;
      else if (fixed(j)) d = kFixed;
      else if (has(j, kKeyAtUpper)) d = kAtUpper;
      else if (has(j, kKeySuperbasic)) d = kSuperbasic;
      else d = kAtLower;
    }
    lptyp[j] = static_cast<std::int8_t>(10 * d);
  }
  // 2. Logicals: the logical at its upper bound is the row at its lower limit.
  for (int j = xn + 1; j <= nrep; ++j) {
    const Reported r = reported(j, xlb, xub);
    xlpsol[j] = r.value;
    xlpdj[j] = r.djred;
    int d = violation(r);
    if (d == 0) {
      if (has(j, kKeyBasic)) d = kBasic;
      else if (fixed(j)) d = kFixed;
      else if (has(j, kKeyAtUpper)) d = kAtLower;
      else d = kAtUpper;
    }
    lptyp[j] = static_cast<std::int8_t>(10 * d);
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
  auto set_units = [](int j, int d) {
    const int tens = lptyp[j] / 10;
    lptyp[j] = static_cast<std::int8_t>(10 * tens + d);
  };
  // 1. Structural columns. An integer column within its bounds gets digit 0:
  //    a 6 or 7 of an earlier solution must not survive.
  for (int j = 1; j <= xn; ++j) {
    const Reported r = reported(j, xlb, xub);
    xintso[j] = r.value;
    xdjint[j] = r.djred;
    int d = violation(r);
    if (d == 0) {
      if (has(j, kKeyInteger)) d = 0;
      else if (has(j, kKeyBasic)) d = kBasic;
      else if (fixed(j)) d = kFixed;
      else if (has(j, kKeyAtUpper)) d = kAtUpper;
      else d = kAtLower;
    }
    set_units(j, d);
  }
  // 2. Logicals. A row scaled by the Euclidean reduction is judged against the
  //    limits saved before it was scaled.
  for (int j = xn + 1; j <= nrep; ++j) {
    const bool saved = has(j, kKeyRowGcd) && xlbsav != nullptr && xubsav != nullptr;
    const Reported r = saved ? reported(j, xlbsav, xubsav) : reported(j, xlb, xub);
    xintso[j] = r.value;
    xdjint[j] = r.djred;
    int d = violation(r);
    if (d == 0) {
      if (has(j, kKeyBasic)) d = kBasic;
      else if (fixed(j)) d = kFixed;
      else if (has(j, kKeyAtUpper)) d = kAtLower;
      else d = kAtUpper;
    }
    set_units(j, d);
  }
  // 3. Reduced costs in the user's sense when maximising.
  if (xmaxfl == 1)
    for (int j = 1; j <= nrep; ++j) xdjint[j] = -xdjint[j];
}

}  // namespace orbe
