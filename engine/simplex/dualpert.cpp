// engine/simplex/dualpert.cpp — the cost perturbation of the dual simplex:
// the decision whether to perturb, the computation of the perturbation
// xpcost and its application to the structural costs.
//
// The perturbation is small, random, and signed so that the reduced costs of
// the starting bounds move away from zero: positive for a column that rests
// on its lower bound, negative for one that rests on its upper bound. The
// saved costs xorcst, taken before it is applied, undo it (xdrcst).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/random.h"

namespace orbe {

namespace {

constexpr std::int32_t kPertSeed = 737543885;  // seed of the perturbation's random numbers, every call

// Weight of a perturbation by the length of its column (after the long
// columns were scaled down to the shortest one of more than two entries).
double length_factor(int len) {
  static constexpr double kTable[10] = {0.0001, 0.01, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0, 40.0};
  return len >= 10 ? 100.0 : kTable[len < 0 ? 0 : len];
}

}  // namespace

// Decides once per solve whether to perturb the costs: few distinct cost
// values relative to the columns left in the LP turn the perturbation on.
void xdptst() {
  // 1. Distinct costs of the priced structurals, less one.
  std::vector<double> c;
  c.reserve(static_cast<std::size_t>(xn > 0 ? xn : 0));
  for (int j = 1; j <= xn; ++j)
    if (!(xkey[j] & kKeyNoPrice)) c.push_back(xcost[j]);
  std::sort(c.begin(), c.end());
  const long long distinct = std::unique(c.begin(), c.end()) - c.begin();
  const double k = static_cast<double>(distinct > 0 ? distinct - 1 : 0);
  // 2. Against the columns that preprocessing left.
  const double mp = static_cast<double>(xn - xbinar);
  xdpmod = (1.5 * k <= mp && (mp >= 4000.0 || mp >= 4.0 * k)) ? 1 : 0;
  // 3. Decided.
  xdpact = 1;
}

// Computes the perturbation of every structural cost into xpcost.
void xdpert() {
  if (xn == 0) return;
  const double tol = xtold2;
  std::int32_t seed = kPertSeed;
  auto priced = [](int j) { return !(xkey[j] & (kKeyNoPrice | kKeyFixed)); };
  // 1. Column lengths and cost magnitudes of the priced structurals.
  int lmin = xm, lmax = 0;
  double cmax = 0.0, csum = 0.0, cmin = xinf;
  int nc = 0;
  for (int j = 1; j <= xn; ++j) {
    if (!priced(j)) continue;
    const int len = xnenta[j];
    if (len > 2) {
      lmin = std::min(lmin, len);
      lmax = std::max(lmax, len);
    }
    const double a = std::fabs(xcost[j]);
    cmax = std::max(cmax, a);
    if (a > xtolzr) {
      ++nc;
      csum += a;
      cmin = std::min(cmin, a);
    }
  }
  const double flen = (lmax >= 1 && lmin > 0) ? 3.0 / lmin : 1.0;
  // 2. Limits of the perturbation.
  const double r1 = std::min(100.0 * tol, 0.001 * cmin);
  cmax = std::min(cmax, cmin * 1e5);
  const double pmin = std::min(0.01 * tol, 1e-5);
  // The factor is the real one unit in the last place above 1e-6.
  const double pmax = std::max(1000.0 * tol, nc > 0 ? 1.0000000000000002e-06 * csum / nc : 0.0);
  // 3. One perturbation per priced structural.
  double bigz = 0.0, bignz = 0.0, bigpc = 0.0;
  for (int j = 1; j <= xn; ++j) {
    if (!priced(j)) {
      xpcost[j] = 0.0;
      continue;
    }
    const double c = xcost[j];
    const double lim = 0.1 * cmin + r1;
    const double v = std::min((0.1 * cmax + 1e-8 + std::fabs(c)) * 1e-5 + r1, cmax);
    const double u1 = rt::uniform_seeded(seed);
    const double u2 = rt::uniform_seeded(seed);
    // a. The sign: towards the inside of the bound the column rests on.
    const double lo = xlb[j], up = xub[j];
    const bool lfin = lo > -xinf, ufin = up < xinf;
    double p = 0.0, limp = 0.0;
    if ((!lfin && ufin) || (lfin && ufin && std::fabs(up) <= std::fabs(lo))) {
      limp = lim * (-0.5 * u2 - 0.5);
      p = v * (-0.5 * u1 - 0.5);
    } else if (lfin) {
      limp = lim * (0.5 * u2 + 0.5);
      p = v * (0.5 * u1 + 0.5);
    }
    // b. Weighted by the column length; the limit is an algebraic minimum.
    if (p != 0.0) {
      int len = xnenta[j];
      if (len > 3) len = std::max(3, static_cast<int>(std::floor(len * flen)));
      p = std::min(p * length_factor(len), limp);
    }
    // c. Into [pmin, pmax] by powers of ten.
    if (p != 0.0) {
      if (std::fabs(p) >= pmin) {
        while (std::fabs(p) > pmax) p /= 10.0;
      } else {
        while (std::fabs(p) < pmin) p *= 10.0;
      }
    }
    xpcost[j] = p;
    if (std::fabs(c) <= xtolzr) {
      bigz = std::max(bigz, std::fabs(p));
    } else {
      bignz = std::max(bignz, std::fabs(p));
      bigpc = std::max(bigpc, std::fabs(p / c));
    }
  }
  // 4. Logicals are never perturbed.
  for (int i = 1; i <= xm; ++i) xpcost[xn + i] = 0.0;
  xdpact = 1;
  xcshft = 1;
  ++xndprt;
  // 5. Trace.
  if (xoutlv >= 2) xlogfm("(1X,A)", {"- perturbation computed"});
  if (xoutlv >= 3) {
    xlogfm("(1X,A,2E15.7,F12.4)", {"    largestz largestnz largestpc", bigz, bignz, 100.0 * bigpc});
  }
}

// Adds the perturbation to the structural costs; the basic costs follow.
void xdpapl() {
  for (int j = 1; j <= xn; ++j) xcost[j] += xpcost[j];
  for (int i = 1; i <= xm; ++i) xbcost[i] = xcost[xh[i]];
  xcshft = 1;
  if (xoutlv >= 2) xlogfm("(1X,A)", {"- perturb obj. function"});
}

}  // namespace orbe
