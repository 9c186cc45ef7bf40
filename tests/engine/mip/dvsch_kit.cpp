/*
 * Builds the test model and the search state for the dive scheduler, and checks or copies that
 * state around a call. The engine keeps its data in global arrays indexed from 1, so the helpers
 * read and write those globals directly and need a loaded problem first. A typical test prepares a
 * search, takes a snapshot, runs the scheduler through the save area and compares a second
 * snapshot with the first.
 */
#include "tests/engine/mip/dvsch_kit.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/memory.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/core/state.h"
#include "engine/mip/dvsch.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/locbra.h"
#include "engine/mip/lsearch.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodes.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/phase_kit.h"

namespace dvschkit {

using namespace orbe;

lpkit::DenseLp lb_model(int n0) {
  const int n = n0 + 3;
  lpkit::DenseLp lp(2, n);
  for (int j = 1; j <= n; ++j) {
    lp.at(1, j) = 1;
    lp.c[j] = -1.0 - 0.01 * j;
  }
  // With n0 = 4, x1 and x3 get -1 in row 2. Its left side cannot drop below -2 within the bounds,
  // so the limit of -4 never binds.
  for (int j = 1; j <= n0; ++j) {
    lp.ub[j] = 1;
    lp.type[j] = 1;
    if (j % 2 == 1) lp.at(2, j) = -1;
  }
  lp.ub[n0 + 1] = 5;
  lp.type[n0 + 1] = 1;
  lp.type[n0 + 2] = 1;
  lp.ub[n0 + 3] = 10;
  lp.at(2, n0 + 3) = 1;
  lp.row(1, -lpkit::kInf, 3.0 * n0, {});
  lp.rl[2] = -n0;
  lp.ru[2] = lpkit::kInf;
  return lp;
}

testing::AssertionResult row_copies_agree() {
  const int r = xlbrow;
  if (r < 1 || r > xm) return testing::AssertionFailure() << "no row " << r;
  const phasekit::RowPairs cols = phasekit::transposed_columns();
  const int first = xirp[r], last = xirp[r + 1] - 1, n = xrentr[r];
  // Active entries of the row-wise copy against the columns.
  std::vector<std::pair<int, double>> row;
  for (int p = first; p < first + n; ++p) {
    row.emplace_back(xja[p], xar[p]);
    if (p + 1 < first + n && std::fabs(xar[p]) < std::fabs(xar[p + 1]))
      return testing::AssertionFailure() << "row copy not by decreasing |a| at " << p;
  }
  // The sort must follow the magnitude test, because it replaces the stored order by column order.
  // The comparison is then exact, values included.
  std::sort(row.begin(), row.end());
  if (row != cols[r]) {
    std::ostringstream s;
    s << "row copy holds " << row.size() << " active entries, the columns " << cols[r].size();
    return testing::AssertionFailure() << s.str();
  }
  // Dropped entries: stored in their column behind its active part.
  for (int p = first + n; p <= last; ++p) {
    const int j = xja[p];
    if (j < 1 || j > xn) return testing::AssertionFailure() << "dropped entry " << p << " marks column " << j;
    bool behind = false;
    for (int q = xjcp[j] + xnenta[j]; q < xjcp[j + 1]; ++q) behind = behind || xia[q] == r;
    if (!behind) return testing::AssertionFailure() << "dropped column " << j << " lost its entry";
  }
  // Every column: active rows only, positive before negative.
  for (int j = 1; j <= xn; ++j) {
    const int p0 = xjcp[j], end = p0 + xnenta[j];
    // xjcm[j] is the first position past the positive entries. It equals p0 when there are none
    // and end when all are positive: from p0 = 10 with two positives and one negative it is 12.
    if (xjcm[j] < p0 || xjcm[j] > end) return testing::AssertionFailure() << "xjcm of column " << j;
    for (int q = p0; q < end; ++q) {
      if (xinact[xia[q]] < 2) return testing::AssertionFailure() << "inactive row in column " << j;
      if ((q < xjcm[j]) != (xa[q] > 0.0)) return testing::AssertionFailure() << "sign order of column " << j;
    }
  }
  // The dual's copy, while it describes the matrix.
  if (xdrwm == xm) {
    if (phasekit::dual_row_copy() != cols) return testing::AssertionFailure() << "dual row copy differs";
    if (xdentr[r] != n) return testing::AssertionFailure() << "dual count " << xdentr[r] << " for " << n;
  }
  return testing::AssertionSuccess();
}

Kept keep() {
  Kept k;
  k.lb.assign(xlb + 1, xlb + xn + 1);
  k.ub.assign(xub + 1, xub + xn + 1);
  k.jstat.assign(xjstat + 1, xjstat + xn + 1);
  // Other bits of xkey are masked out, so a change in them does not count as a difference.
  for (int j = 1; j <= xn; ++j) k.bits.push_back(xkey[j] & (kKeyFixed | kKeyFree));
  k.lpobj = xlpobj;
  k.depth = xnjstk;
  return k;
}

int fractional_search() {
  const int rc = phasekit::prepare(boundkit::fractional_mip(), [] { xabgap = xglgap = -1.0; });
  if (rc != 0) return rc;
  xipini(xmbase);
  if (xrtcod != 0) return xrtcod;
  xbbphs = 1;
  return 0;
}

int Save::schedule(int code) {
  // The code goes in and comes out through xrtcod: a 7 that the scheduler does not consume is
  // returned as 7. Reusing one Save carries a running dive into the next call.
  xrtcod = code;
  xdvsch(*this, xmbase);
  return xrtcod;
}

int Save::search(int code) {
  xrtcod = code;
  xlsrch(*this);
  return xrtcod;
}

}  // namespace dvschkit
