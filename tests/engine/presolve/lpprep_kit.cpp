// The LP preprocessing tests' fixtures.
#include "tests/engine/presolve/lpprep_kit.h"

#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/lpopt.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace prepkit {

using namespace orbe;

int ready(const lpkit::DenseLp& lp, bool integer, const std::function<void()>& settings) {
  lpkit::start();
  // Set ahead of `settings`, so a test can still override it there, for instance with -1 to turn
  // preprocessing off.
  xlppre = 0;
  if (settings) settings();
  if (lpkit::load(lp) != 0) return xrtcod;
  if (integer) xlpmip = 1;
  xsetpt(xmbase);  // the LP phase's addresses, as the LP driver points them
  xmorig = xm;
  xlpcpd = xaoff = 0;
  xsense = lp.maximise ? -1.0 : 1.0;
  xminmx = lp.maximise ? "MAX" : "MIN";
  xrstlp();
  xchklp();
  return xrtcod;
}

Reduced reduced() {
  xsetpt(xmbase);
  Reduced r;
  const int n = xn, m = xm;
  for (int j = 1; j <= n; ++j)
    if (xstat[j] > -2) r.col.push_back(j);
  for (int i = 1; i <= m; ++i)
    if (xstat[n + i] > -2) r.row.push_back(i);
  // Model row to reduced row, both counted from 1; 0 marks a removed row.
  std::vector<int> at(m + 1, 0);
  for (std::size_t k = 0; k < r.row.size(); ++k) at[r.row[k]] = static_cast<int>(k) + 1;
  r.lp = lpkit::DenseLp(static_cast<int>(r.row.size()), static_cast<int>(r.col.size()));
  // Bounds of magnitude 1e19 or more count as infinite and become the kit's kInf.
  auto finite = [](double b) { return std::fabs(b) < 1e19; };
  for (std::size_t k = 0; k < r.col.size(); ++k) {
    const int j = r.col[k], c = static_cast<int>(k) + 1;
    r.lp.c[c] = xcost[j];
    r.lp.lb[c] = finite(xlb[j]) ? xlb[j] : -lpkit::kInf;
    r.lp.ub[c] = finite(xub[j]) ? xub[j] : lpkit::kInf;
    // Only the first xnenta[j] entries of a column are active; those behind them are not read.
    for (int p = xjcp[j]; p < xjcp[j] + xnenta[j]; ++p) {
      if (at[xia[p]] > 0) r.lp.at(at[xia[p]], c) += xa[p];
    }
  }
  for (std::size_t k = 0; k < r.row.size(); ++k) {
    const int i = r.row[k], v = n + i;
    // The row's logical s = xmrhs - a.x lies in [xlb, xub], so the limits swap ends: with xmrhs 10
    // and s in [0, 3] the row reads 7 <= a.x <= 10.
    r.lp.rl[k + 1] = finite(xub[v]) ? xmrhs[i] - xub[v] : -lpkit::kInf;
    r.lp.ru[k + 1] = finite(xlb[v]) ? xmrhs[i] - xlb[v] : lpkit::kInf;
  }
  return r;
}

::testing::AssertionResult keeps_optimum(const lpkit::DenseLp& model, double tol) {
  const kaldrkit::Optimum before = kaldrkit::reference(model);
  if (before.status != kaldrkit::Optimum::kOptimal)
    return ::testing::AssertionFailure() << "the model has no optimum (status " << before.status << ")";
  // The reference value is in the model's own sense; a maximum of 1 is compared as -1.
  const double expected = model.maximise ? -before.value : before.value;
  const Reduced r = reduced();
  // When every row and column is gone, this constant alone must equal the optimum.
  double value = xobjcn;
  if (r.lp.n > 0 || r.lp.m > 0) {
    const kaldrkit::Optimum after = kaldrkit::reference(r.lp);
    if (after.status != kaldrkit::Optimum::kOptimal)
      return ::testing::AssertionFailure() << "the reduced LP has no optimum (status " << after.status << ")";
    value += after.value;
  }
  // The 1 keeps the test usable near a zero optimum; at an optimum of 99 and tol 1e-7 the gap may
  // reach 1e-5.
  if (std::fabs(value - expected) > tol * (1.0 + std::fabs(expected)))
    return ::testing::AssertionFailure() << "reduced optimum + xobjcn " << value << ", model " << expected;
  return ::testing::AssertionSuccess();
}

Solve solve(const lpkit::DenseLp& lp, int lppre, const std::function<void()>& settings) {
  lpkit::start();
  xlppre = lppre;
  if (settings) settings();
  Solve r;
  r.rc = lpkit::load(lp);
  // A failed load leaves status and objective at 0, so callers must check rc first.
  if (r.rc != 0) return r;
  int direction = lp.maximise ? -1 : 1, phase = 0;
  xsolmp(direction, r.status, phase, r.objective);
  r.rc = xrtcod;
  r.answer = lpkit::reported_solution(lp.maximise);
  return r;
}

}  // namespace prepkit
