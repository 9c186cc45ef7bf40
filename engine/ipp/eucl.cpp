// The Euclidean reduction: pure-integer rows scaled to coprime integer
// coefficients, their limits rounded.
#include "engine/ipp/eucl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufile.h"
#include "engine/mip/mipblocks.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

inline constexpr double kMaxScaled = 2.4e9;  // m.|a| must stay below this

// Decimal count of coefficient a as its eight-decimal form shows it: the
// position (1 .. 7) of the last of the first seven decimals that is not 0
// (not 9 when the eighth is 9), 0 when there is none; -1 when the eighth
// decimal is anything else (the value has more decimals than the reduction
// can scale away), -2 when the value cannot be written in 23 positions.
int decimals(double a) {
  const std::string text = rt::format("(F23.8)", {a});
  const std::size_t dot = text.find('.');
  if (text.find('*') != std::string::npos || dot == std::string::npos || text.size() < dot + 9) return -2;
  const char eighth = text[dot + 8];
  if (eighth != '0' && eighth != '9') return -1;
  for (int p = 7; p >= 1; --p)
    if (text[dot + p] != eighth) return p;
  return 0;
}

// Limit w of a.x reduced by the fixed part F, made 0 when within xtolzr.
inline double free_part(double w, double fixed) {
  const double r = w - fixed;
  return std::fabs(r) <= xtolzr ? 0.0 : r;
}

// The scale factor f = m / g of a row (its valid entries first .. last), or 0
// when the row is left alone.
double scale_factor(int first, int last) {
  int counted = 0, places = 0;
  for (int k = first; k <= last; ++k) {
    const int c = xja[k];
    if (xjstat[c] > 0 || xstat[c] < -1) continue;
    if (xjstat[c] == -1) return 0.0;
    const int d = decimals(xar[k]);
    if (d == -2) {
      if (xoutlv >= 3) xlogln("  error in euclidean reduction: internal read failed");
      return 0.0;
    }
    if (d < 0) return 0.0;
    ++counted;
    if (d > places) places = d;
  }
  if (counted < 2) return 0.0;
  // A row whose largest coefficient would need m below 10^D is left alone:
  // m.a would not be integral, and rounding its limits as if it were would
  // cut off integer points.
  const double m = std::pow(10.0, places);
  if (m * std::fabs(xar[first]) >= kMaxScaled) return 0.0;
  // The gcd of the integers m.a, from the smallest |a| up.
  std::int64_t g = 0;
  bool any = false;
  for (int k = last; k >= first; --k) {
    if (xjstat[xja[k]] > 0 || xstat[xja[k]] < -1) continue;
    const std::int64_t v = std::llround(m * xar[k]);
    if (!any && v == 0) return 0.0;
    any = true;
    g = std::gcd(g, v < 0 ? -v : v);
    if (g < 2) return 0.0;
  }
  return any ? m / static_cast<double>(g) : 0.0;
}

// The new limits of row i scaled by f, with F the fixed columns' part: the
// logical's bounds lo (xlb) and up (xub) to store. False when an equality
// has no integer solution.
bool scaled_limits(int i, double f, double fixed, double& lo, double& up) {
  const int s = xn + i;
  const double rhs = xmrhs[i];
  lo = xlb[s];
  up = xub[s];
  switch (xinact[i]) {
    case 2: {
      const double r = xflrtl(f * free_part(rhs - xlb[s], fixed));
      lo = rhs - (f * fixed + r);
      if ((xkey[s] & kKeyRanged) != 0) up = rhs - (f * fixed + xceitl(f * free_part(rhs - xub[s], fixed)));
      return true;
    }
    case 3:
      up = rhs - (f * fixed + xceitl(f * free_part(rhs - xub[s], fixed)));
      return true;
    default: {
      const double q = f * free_part(rhs - xub[s], fixed);
      const double n = std::round(q);
      if (std::fabs(q - n) > xtolin) return false;
      up = lo = rhs - f * fixed - n;
      return true;
    }
  }
}

}  // namespace

void xeucl() {
  int count = 0;
  bool infeasible = false;
  xeucfa.assign(static_cast<std::size_t>(std::max(xm, 0)) + 1, 1.0);
  for (int i = 1; i <= xmold && i <= xm; ++i) {
    if (xinact[i] < 2 || xrentr[i] < 1) continue;
    const int first = xirp[i], last = first + xrentr[i] - 1;
    if (std::fabs(std::fabs(xar[first]) - 1.0) <= xtolzr && std::fabs(std::fabs(xar[last]) - 1.0) <= xtolzr)
      continue;
    const double f = scale_factor(first, last);
    if (f == 0.0) continue;
    double fixed = 0.0;
    for (int k = first; k <= last; ++k)
      if (xjstat[xja[k]] > 0) fixed += xar[k] * xub[xja[k]];
    double lo = 0.0, up = 0.0;
    if (!scaled_limits(i, f, fixed, lo, up)) {
      infeasible = true;
      break;
    }
    const int s = xn + i;
    xkey[s] |= kKeyRowGcd;
    xeucfa[static_cast<std::size_t>(i)] = f;
    for (int k = first; k <= last; ++k) xar[k] *= f;
    xlb[s] = lo;
    xub[s] = up;
    if (xaminf[i] == 0) xamrec(i);
    if (xapinf[i] == 0) xaprec(i);
    ++count;
  }
  // The rows scaled so far stay scaled, also when an equality ended the
  // scan: the column-wise matrix follows them either way.
  if (count > 0) {
    xmpsec += count;
    xcrimr();
    xlufdm = 1;
    if (xoutlv >= 2) xlogfm("(1X,A,T69,I8)", {"  rows scaled by Euclidean Reduction", count});
  }
  if (infeasible) {
    xrtcod = 7;
    if (xoutlv >= 2) xlogln(" ip is infeasible after euclid. reduc.");
    return;
  }
  xrtcod = 0;
}

}  // namespace orbe
