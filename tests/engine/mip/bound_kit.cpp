/*
 * Puts the engine's global column and row arrays into a known node state, lets a test change
 * bounds as branching would, and checks the bookkeeping afterwards. A loaded model is normalised
 * and its columns are copied into one snapshot. The bound setters record a column on the undo list
 * before touching it, and the check compares the live arrays with the snapshot and that list. The
 * remaining helpers enumerate integer points against the current bounds and build small models.
 * Since the state is global, a model must be loaded before anything that reads the arrays.
 */
#include "tests/engine/mip/bound_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufile.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodes.h"
#include "engine/mip/rcfix.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/ipp/ipp_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace boundkit {

using namespace orbe;

namespace {

Columns g_root;

}  // namespace

int node(const lpkit::DenseLp& lp, bool dual) {
  if (ippkit::load(lp, dual) != 0) return xrtcod;
  xrwise();
  for (int j = 1; j <= xn; ++j) {
    xkey[j] &= ~(kKeyFixed | kKeyFree);
    if (std::fabs(xub[j] - xlb[j]) <= xtolfx) {
      xkey[j] |= kKeyFixed;
      // Makes nearly equal bounds exactly equal, so later exact comparisons see a fixed column.
      xub[j] = xlb[j];
      xjstat[j] = (xkey[j] & kKeyInteger) ? 1 : 2;
    }
    if (xlb[j] <= -xinf && xub[j] >= xinf) xkey[j] |= kKeyFree;
    xmarkj[j] = 1;
    xmipmk[j] = 0;
  }
  for (int i = 1; i <= xm; ++i) xwork[i] = 0;
  xnjstk = xnfix = 0;
  xbdinc = xnbchg = 0;
  xrcact = 0;
  xbrchg = 0;
  // Taken last, so columns fixed above belong to the root and do not count as changes.
  take_root();
  return 0;
}

void take_root() { g_root = columns(); }

int solve_lp() {
  xlptyp = 2;
  xbbphs = 0;
  xdstat = 1;
  xlufdm = 1;
  xlpobj = xlpfun = xinf * xsense;
  xtmbeg = xclock();
  xdual();
  if (xrtcod != 0) return -1;
  xscatb();
  xnif = 0;
  xcmpdj();
  for (int i = 1; i <= xm; ++i) xwork[i] = 0;
  // Whatever the solve did to status or bounds is the baseline from here on.
  take_root();
  return lpsta;
}

Columns columns() {
  Columns c;
  // Copies slots 0 to xn, so the snapshot takes the same 1-based index as the engine arrays.
  c.lb.assign(xlb, xlb + xn + 1);
  c.ub.assign(xub, xub + xn + 1);
  c.jstat.assign(xjstat, xjstat + xn + 1);
  c.key.assign(xkey, xkey + xn + 1);
  return c;
}

const Columns& root() { return g_root; }

namespace {

void push(int j) {
  // A mark of 1 means not yet listed; any other mark is the status already saved, which a second
  // change must not overwrite.
  if (xmarkj[j] != 1) return;
  xjstck[++xnjstk] = j;
  xmarkj[j] = static_cast<std::int16_t>(xjstat[j]);
}

}  // namespace

// A bound moved onto the other fixes the column, as branching does: at its
// upper bound (xjstat 3) when the lower bound moved, else at its lower one.
void settle(int j, int status) {
  // One bound is now set, so the column stops being free even when it does not become fixed.
  xkey[j] &= ~kKeyFree;
  if (std::fabs(xub[j] - xlb[j]) > xtolfx) return;
  xkey[j] |= kKeyFixed;
  xjstat[j] = status;
}

void set_upper(int j, double v) {
  push(j);
  xub[j] = v;
  settle(j, 4);
}

void set_lower(int j, double v) {
  push(j);
  xlb[j] = v;
  settle(j, 3);
}

void fix(int j, double v) {
  push(j);
  // Chosen before the next line overwrites xub: on [0, 1], fixing at 1 gives 3 and at 0 gives 4. A
  // value strictly between the bounds also gives 4.
  xjstat[j] = v == xub[j] ? 3 : 4;
  xlb[j] = xub[j] = v;
  xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
}

std::vector<int> undo_list() {
  std::vector<int> out;
  // Entries may carry a sign, which is dropped to leave the column index.
  for (int k = xnfix + 1; k <= xnjstk; ++k) out.push_back(std::abs(xjstck[k]));
  return out;
}

testing::AssertionResult lists_clean() {
  std::ostringstream why;
  for (int i = 1; i <= xm; ++i)
    if (xwork[i] != 0) why << " row " << i << " state " << xwork[i] << ";";
  if (xnbchg != 0) why << " stack count " << xnbchg << ";";
  if (xbdinc != 0) why << " change list count " << xbdinc << ";";
  std::vector<int> seen(xn + 1, 0);
  // Permanent entries get -1, which exempts them below and also exposes one listed again above
  // xnfix.
  for (int k = 1; k <= xnfix; ++k) seen[std::abs(xjstck[k])] = -1;
  for (int j : undo_list()) {
    if (j < 1 || j > xn) {
      why << " undo entry " << j << " out of range;";
      continue;
    }
    if (seen[j] != 0) why << " column " << j << " listed twice;";
    seen[j] = 1;
  }
  for (int j = 1; j <= xn; ++j) {
    if (xmipmk[j] != 0) why << " column " << j << " mark " << xmipmk[j] << ";";
    if (seen[j] < 0) continue;
    // Compared exactly, so even a move smaller than the tolerance must be on the undo list.
    const bool changed = xlb[j] != g_root.lb[j] || xub[j] != g_root.ub[j] || xjstat[j] != g_root.jstat[j];
    if (changed != (seen[j] > 0)) why << " column " << j << (changed ? " changed but not listed;" : " listed unchanged;");
    // Narrowed the same way as when the status was saved, so both sides compare alike.
    const int want = seen[j] > 0 ? static_cast<std::int16_t>(g_root.jstat[j]) : 1;
    if (xmarkj[j] != want) why << " column " << j << " saved status " << xmarkj[j] << " not " << want << ";";
    if (!changed) continue;
    if (xlb[j] == xub[j] && !(xkey[j] & kKeyFixed)) why << " column " << j << " fixed without the fixed bit;";
    if (xkey[j] & kKeyFree) why << " column " << j << " changed but free;";
  }
  const std::string s = why.str();
  if (s.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << s;
}

std::vector<std::vector<int>> points(const lpkit::DenseLp& lp, int reach) {
  std::vector<int> lo(lp.n + 1), hi(lp.n + 1);
  for (int j = 1; j <= lp.n; ++j) {
    // Clamping comes before the conversion to int, so an infinite bound cannot overflow it. The
    // 1e-9 keeps a bound such as 2.0000000001 from rounding up to 3.
    lo[j] = static_cast<int>(std::max<double>(-reach, std::ceil(xlb[j] - 1e-9)));
    hi[j] = static_cast<int>(std::min<double>(reach, std::floor(xub[j] + 1e-9)));
    if (lo[j] > hi[j]) return {};
  }
  std::vector<std::vector<int>> out;
  std::vector<int> x(lo);
  for (;;) {
    bool ok = true;
    for (int i = 1; i <= lp.m && ok; ++i) {
      double act = 0.0;
      for (int j = 1; j <= lp.n; ++j) act += lp.at(i, j) * x[j];
      ok = act >= lp.rl[i] && act <= lp.ru[i];
    }
    if (ok) out.push_back(x);
    // Advances like an odometer with column 1 fastest: two 0-1 columns give (0,0), (1,0), (0,1),
    // (1,1). When every column is at its top, j passes lp.n and the loop ends.
    int j = 1;
    while (j <= lp.n && x[j] == hi[j]) {
      x[j] = lo[j];
      ++j;
    }
    if (j > lp.n) break;
    ++x[j];
  }
  return out;
}

int first_outside(const std::vector<std::vector<int>>& pts, double tol) {
  // The result is a 0-based position in pts, so 0 is a real hit and only -1 means none.
  for (std::size_t p = 0; p < pts.size(); ++p)
    for (int j = 1; j <= xn; ++j)
      if (pts[p][j] < xlb[j] - tol || pts[p][j] > xub[j] + tol) return static_cast<int>(p);
  return -1;
}

double objective(const lpkit::DenseLp& lp, const std::vector<int>& x) {
  double z = 0.0;
  for (int j = 1; j <= lp.n; ++j) z += lp.c[j] * x[j];
  return z;
}

lpkit::DenseLp fractional_mip() {
  // The small MIP with its first and last rows changed.
  lpkit::DenseLp lp = mipkit::small_mip();
  lp.row(1, -lpkit::kInf, 3, {2, 2, 2, 2, 0});
  // With x1 = 1, x2 = 0.5, x5 = 5.5 both changed rows are tight: 2 + 1 = 3 and 3 + 0.5 + 5.5 = 9.
  lp.row(3, -lpkit::kInf, 9, {3, 1, 5, 1, 1});
  return lp;
}

lpkit::DenseLp random_mip(std::mt19937& gen, int m, int n, bool open) {
  lpkit::DenseLp lp(m, n);
  // Uses the generator's raw output, so a seed gives the same model with any standard library.
  // Adding or reordering draws changes every later one.
  const auto pick = [&](int k) { return static_cast<int>(gen() % static_cast<unsigned>(k)); };
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j)
      if (pick(3) != 0) lp.at(i, j) = pick(7) - 3.0;
    const double r = pick(9) - 3.0;
    switch (pick(4)) {
      case 0: lp.ru[i] = r; break;
      case 1: lp.rl[i] = r; break;
      case 2: lp.rl[i] = lp.ru[i] = r; break;
      default: lp.rl[i] = r; lp.ru[i] = r + 1.0 + pick(3); break;
    }
  }
  for (int j = 1; j <= n; ++j) {
    bool any = false;
    for (int i = 1; i <= m; ++i) any = any || lp.at(i, j) != 0.0;
    // A column left without coefficients gets one in a random row, so each column takes part in
    // some row.
    if (!any) lp.at(1 + pick(m), j) = pick(2) ? 1.0 : -2.0;
    lp.c[j] = pick(7) - 3.0;
    lp.type[j] = pick(2);
    lp.lb[j] = -pick(4);
    // The width is 1 to 5, so no column starts out fixed.
    lp.ub[j] = lp.lb[j] + 1 + pick(5);
    if (open && pick(4) == 0) {
      if (pick(2)) {
        lp.lb[j] = -lpkit::kInf;
      } else {
        lp.ub[j] = lpkit::kInf;
      }
    }
  }
  return lp;
}

void column(lpkit::DenseLp& lp, int j, double lo, double hi, bool integer) {
  lp.type[j] = integer ? 1 : 0;
  lp.lb[j] = lo;
  lp.ub[j] = hi;
}

lpkit::DenseLp binaries(int m, int n) {
  lpkit::DenseLp lp(m, n);
  for (int j = 1; j <= n; ++j) column(lp, j, 0, 1, true);
  return lp;
}

}  // namespace boundkit
