// engine/simplex/basmove.cpp — a basis reached from the factored one by a
// few column exchanges gets its factors by LU updates.
#include "engine/simplex/basmove.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/lu/luupd.h"
#include "engine/simplex/dualwork.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

// The work vectors of the solves and the update, and the row words, zero.
void clear_work() {
  for (int i = 1; i <= xm; ++i) {
    xy[i] = 0.0;
    xy2[i] = 0.0;
    xlink[i] = 0;
    xwork[i] = 0;
  }
  xnywrk = 0;
  xnfrac = 0;
}

}  // namespace

bool xbsmov(const std::int32_t* before, int limit) {
  // 1. The positions of the file whose variable leaves, and the variables
  //    that enter.
  static std::vector<char> mark;
  mark.assign(static_cast<std::size_t>(xj) + 1, 0);
  for (int i = 1; i <= xm; ++i) mark[static_cast<std::size_t>(xh[i])] = 1;
  std::vector<std::int32_t> entering, leaving;
  for (int i = 1; i <= xm; ++i) {
    if (mark[static_cast<std::size_t>(before[i])] == 0) leaving.push_back(i);
  }
  mark.assign(static_cast<std::size_t>(xj) + 1, 0);
  for (int i = 1; i <= xm; ++i) mark[static_cast<std::size_t>(before[i])] = 1;
  for (int i = 1; i <= xm; ++i) {
    if (mark[static_cast<std::size_t>(xh[i])] == 0) entering.push_back(xh[i]);
  }
  if (entering.size() != leaving.size() || static_cast<int>(entering.size()) > limit) {
    clear_work();
    return false;
  }
  // 2. The file's heading, then one exchange per entering variable. The
  //    solves start on zero work vectors: the last LP leaves its last
  //    column in them.
  clear_work();
  std::vector<std::int32_t> wanted(xh + 1, xh + 1 + xm);
  for (int i = 1; i <= xm; ++i) xh[i] = before[i];
  const int lptyp = xlptyp, dirin = xdirin;
  xlptyp = 2;
  xdirin = 1;
  bool ok = true;
  for (const int q : entering) {
    xin = q;
    xftcol();
    double most = 0.0;
    for (int i = 1; i <= xm; ++i) most = std::fmax(most, std::fabs(xy[i]));
    int best = 0;
    std::size_t at = 0;
    for (std::size_t k = 0; k < leaving.size(); ++k) {
      const int r = leaving[k];
      if (r != 0 && (best == 0 || std::fabs(xy[r]) > std::fabs(xy[best]))) {
        best = r;
        at = k;
      }
    }
    if (best == 0 || !(std::fabs(xy[best]) > xtolpv && std::fabs(xy[best]) >= 1e-7 * most)) {
      ok = false;
      break;
    }
    ir = best;
    xout = xh[best];
    xpivot = xy[best];
    if (xhypth == 0.0) {
      xluupd();
    } else {
      xluup2();
    }
    if (xrtcod != 0 || xlufdm != 0) {
      xrtcod = 0;
      ok = false;
      break;
    }
    if (xout > xn && xnlgbs > 0) --xnlgbs;
    xh[best] = q;
    leaving[at] = 0;
    // The column and its spike cleared for the next solve.
    dual::clear_column();
  }
  xlptyp = lptyp;
  xdirin = dirin;
  ir = xin = xout = 0;
  xpivot = 0.0;
  if (ok) {
    lu::run_ended();
  } else {
    for (int i = 1; i <= xm; ++i) xh[i] = wanted[static_cast<std::size_t>(i) - 1];
  }
  clear_work();
  return ok;
}

}  // namespace orbe
