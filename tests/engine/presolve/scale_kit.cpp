// tests/engine/presolve/scale_kit.cpp — fixtures of the scaling, compaction
// and postsolve tests.
#include "tests/engine/presolve/scale_kit.h"

#include <cmath>
#include <random>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"

namespace pskit {

using lpkit::kInf;

// All draws come from one generator in a fixed order, so a seed names one LP; an added or moved
// draw changes everything after it. With m > 0, n must be positive too, since the repair of empty
// rows takes a remainder by n.
lpkit::DenseLp random_lp(int m, int n, unsigned seed, double density, double spread) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto entry = [&] {
    // With spread 3 a draw of 0.75 gives 10^1.5, about 31.6, and one of 0.25 its reciprocal. The
    // result is not 0, so a drawn entry counts as present.
    const double v = std::pow(10.0, spread * (2.0 * unit(gen) - 1.0));
    return unit(gen) < 0.5 ? -v : v;
  };
  lpkit::DenseLp lp(m, n);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      if (unit(gen) < density) lp.at(i, j) = entry();
  // Every row and every column holds an entry.
  for (int i = 1; i <= m; ++i) {
    bool any = false;
    for (int j = 1; j <= n; ++j) any = any || lp.at(i, j) != 0.0;
    if (!any) lp.at(i, 1 + static_cast<int>(gen() % n)) = entry();
  }
  for (int j = 1; j <= n; ++j) {
    bool any = false;
    for (int i = 1; i <= m; ++i) any = any || lp.at(i, j) != 0.0;
    // This only adds entries, so the rows filled above stay filled. Without rows there is no place
    // for an entry.
    if (!any && m > 0) lp.at(1 + static_cast<int>(gen() % m), j) = entry();
  }
  for (int i = 1; i <= m; ++i) {
    // b lies between 1 and 11, and being positive it keeps -b below b in the ranged rows.
    const double b = 10.0 * unit(gen) + 1.0;
    // The type depends on the row number alone: rows 4, 9, 14 are free, which the scaling tests
    // rely on for row 4.
    switch (i % 5) {
      case 0: lp.rl[i] = -kInf, lp.ru[i] = b; break;  // <=
      case 1: lp.rl[i] = -b, lp.ru[i] = kInf; break;  // >=
      case 2: lp.rl[i] = lp.ru[i] = b; break;         // =
      case 3: lp.rl[i] = -b, lp.ru[i] = b; break;     // ranged
      default: break;                                  // free
    }
  }
  for (int j = 1; j <= n; ++j) {
    // Costs are multiples of 0.25 from -2.5 to 2.5, zero included: a draw of 0.6 gives 2 / 4 =
    // 0.5.
    lp.c[j] = std::round(20.0 * unit(gen) - 10.0) / 4.0;
    switch (j % 5) {
      case 0: lp.lb[j] = 0.0, lp.ub[j] = kInf; break;   // lower bounded
      case 1: lp.lb[j] = -2.0, lp.ub[j] = 5.0; break;   // boxed
      case 2: lp.lb[j] = -kInf, lp.ub[j] = kInf; break; // free
      case 3: lp.lb[j] = lp.ub[j] = 1.5; break;         // fixed
      default: lp.lb[j] = -kInf, lp.ub[j] = 4.0; break; // upper bounded
    }
  }
  return lp;
}

int ready(const lpkit::DenseLp& lp, int lppre) {
  using namespace orbe;
  // The restart comes first, so callers must set parameters such as xscale after this call, not
  // before it.
  lpkit::start();
  xlppre = lppre;
  xlpcpd = xaoff = 0;  // as every LP optimize starts
  if (lpkit::prepare(lp) != 0) return xrtcod;
  xmorig = xm;
  return xrtcod;
}

// The values satisfy no equation of the LP; they only serve to show which arrays a routine changes
// and by what factor.
void fill_solution(unsigned seed) {
  using namespace orbe;
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  const auto nonzero = [&] {
    // Moves the value away from 0, which every factor would leave unchanged: -1.2 becomes -1.7,
    // and magnitudes run from 0.5 to 3.5.
    const double v = value(gen);
    return v >= 0.0 ? v + 0.5 : v - 0.5;
  };
  for (int j = 1; j <= xj; ++j) {
    xx[j] = nonzero();
    xdjsc[j] = nonzero();
  }
  for (int i = 1; i <= xm; ++i) {
    xmrhs[i] = nonzero();
    xpi[i] = nonzero();
    xbxx[i] = nonzero();
    if (xbcost != nullptr) xbcost[i] = nonzero();
  }
}

Snapshot take() {
  using namespace orbe;
  Snapshot s;
  s.col.resize(xn + 1);
  for (int j = 1; j <= xn; ++j)
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) s.col[j].push_back({xia[k], xa[k]});
  // Without a compacted LP the list stays empty, so two such snapshots agree on it.
  if (xlpcpd > 0)
    for (int k = 1; k <= xaoff; ++k) s.aside.push_back({xia[k], xa[k]});
  // Copies n + 1 values so that the engine's indices from 1 carry over; compare skips slot 0.
  const auto copy = [](const double* a, int n) { return std::vector<double>(a, a + n + 1); };
  s.cost = copy(xcost, xj);
  s.lb = copy(xlb, xj);
  s.ub = copy(xub, xj);
  s.x = copy(xx, xj);
  s.dj = copy(xdjsc, xj);
  s.rhs = copy(xmrhs, xm);
  s.pi = copy(xpi, xm);
  s.bx = copy(xbxx, xm);
  s.bc = xbcost != nullptr ? copy(xbcost, xm) : std::vector<double>(xm + 1, 0.0);
  return s;
}

std::string compare(const Snapshot& before, const Snapshot& now, const std::string& what, double tol) {
  std::ostringstream o;
  o.precision(17);
  // With tol 1e-12 a value of 999 may move by 1e-9 and a 0 by 1e-12; tol 0 asks for equality.
  const auto near = [&](double b, double v) { return std::fabs(v - b) <= tol * (1.0 + std::fabs(b)); };
  const auto entries = [&](const char* name, const std::vector<Snapshot::Entry>& b,
                           const std::vector<Snapshot::Entry>& v, int j) {
    // Reported once, then left, because the loop below indexes both lists by the length of the
    // first.
    if (b.size() != v.size()) {
      o << name << ' ' << j << ": " << v.size() << " entries, " << b.size() << " before\n";
      return;
    }
    // Entries are matched by position, so the same entries in another order count as a difference.
    for (std::size_t k = 0; k < b.size(); ++k)
      if (b[k].row != v[k].row || !near(b[k].value, v[k].value))
        o << name << ' ' << j << " entry " << k << ": (" << v[k].row << ", " << v[k].value << ") was ("
          << b[k].row << ", " << b[k].value << ")\n";
  };
  // A value at or beyond +-1e20 (an infinite bound) must come back unchanged.
  const auto values = [&](const char* name, const std::vector<double>& b, const std::vector<double>& v) {
    for (std::size_t j = 1; j < b.size() && j < v.size(); ++j) {
      const bool infinite = std::fabs(b[j]) >= kInf;
      if (infinite ? v[j] != b[j] : !near(b[j], v[j]))
        o << name << '(' << j << ") = " << v[j] << ", was " << b[j] << '\n';
    }
  };
  for (std::size_t j = 1; j < before.col.size(); ++j) entries("column", before.col[j], now.col[j], static_cast<int>(j));
  entries("set-aside file", before.aside, now.aside, 0);
  // The early returns limit the check; any `what` other than "matrix" and "lp" gets the full
  // comparison.
  if (what == "matrix") return o.str();
  values("xcost", before.cost, now.cost);
  values("xlb", before.lb, now.lb);
  values("xub", before.ub, now.ub);
  values("xmrhs", before.rhs, now.rhs);
  values("xx", before.x, now.x);
  if (what == "lp") return o.str();
  values("xdjsc", before.dj, now.dj);
  values("xpi", before.pi, now.pi);
  values("xbxx", before.bx, now.bx);
  values("xbcost", before.bc, now.bc);
  return o.str();
}

// head is indexed from 1 and needs xm + 1 elements, its first one ignored, while upper is a plain
// list read from its start.
int solve_basis(const std::vector<int>& head, const std::vector<int>& upper) {
  using namespace orbe;
  // 1. The basis and the status words.
  for (int j = 1; j <= xj; ++j) xkey[j] &= ~(kKeyBasic | kKeyAtUpper);
  for (int p = 1; p <= xm; ++p) {
    xh[p] = head[p];
    xkey[head[p]] |= kKeyBasic;
  }
  for (int j : upper) xkey[j] |= kKeyAtUpper;
  xsetxx();
  if (xrtcod != 0) return xrtcod;
  // 2. A refactorization with the classic LU (it renumbers xh into pivot
  //    order): the basic bounds, costs and values B xbxx = xmrhs - N x_N.
  xnwluf = xnwluu = 0;
  xlufdm = 1;
  xreinv();
  // Reset before the error check, so that a failed factorization does not leave the switch on.
  xlufdm = 0;
  if (xrtcod != 0) return xrtcod;
  // 3. Duals and reduced costs.
  for (int p = 1; p <= xm; ++p) xpi[p] = xbcost[p];
  // Works in place: xpi goes in as basic costs by position and comes out as duals by row, which
  // xcmpdj then needs.
  xbtrpi();
  xnif = 0;
  xcmpdj();
  return xrtcod;
}

}  // namespace pskit
