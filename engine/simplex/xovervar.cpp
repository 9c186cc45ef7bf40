// Diagnostics around the crossover: an older candidate list, a count of
// dual infeasibilities, reduced costs from scratch or from given prices, and
// a check of the primal point.
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/xoverw.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

// Older candidate list: every nonbasic variable that is neither free, out of
// the LP nor fixed and lies farther than xtolx from the bound of its side.
void xxcold() {
  int basic = 0;
  xxncan = 0;
  for (int k = 1; k <= xj; ++k) {
    const std::int32_t key = xkey[k];
    if (key & kKeyBasic) {
      ++basic;
      continue;
    }
    if (key & (kKeyFree | kKeyOutOfLp | kKeyFixed)) continue;
    const double bound = (key & kKeyAtUpper) ? xub[k] : xlb[k];
    if (std::fabs(xx[k] - bound) > xtolx) xmdact[++xxncan] = k;
  }
  xover::check_basic_count(basic);
}

// Dual infeasibilities over the priced, unfixed variables.
int xxdinf() {
  int count = 0;
  for (int k = 1; k <= xj; ++k) {
    const std::int32_t key = xkey[k];
    if (key & (kKeyFixed | kKeyNoPrice)) continue;
    double d = xdjsc[k];
    if (std::fabs(d) <= xtold2) d = 0.0;
    if (d == 0.0) continue;
    if ((key & kKeyBasic) || (key & kKeyFree)) {
      ++count;
    } else if (key & kKeyAtUpper) {
      if (d > 0.0) ++count;
    } else if (d < 0.0) {
      ++count;
    }
  }
  if (xoutlv >= 2) xlogfm("(1X,A,I12)", {"- dual infeasibilities incl. basic var.", count});
  xrtcod = 0;
  return count;
}

// Reduced costs from scratch on the current factors.
void xxdjcb() {
  for (int i = 1; i <= xm; ++i) xy2[i] = xbcost[i];
  xbtrp2();
  xxdjpi();
  for (int i = 1; i <= xm; ++i) xy2[i] = 0.0;
  xtolfc = 1.0;
}

// Reduced costs from the prices in xpi.
void xxdjpi() {
  for (int j = 1; j <= xn; ++j) {
    double d = xcost[j];
    const int s = xjcp[j], e = s + xnenta[j];
    for (int q = s; q < e; ++q) d -= xpi[xia[q]] * xa[q];
    xdjsc[j] = d;
  }
  for (int i = 1; i <= xm; ++i) xdjsc[xn + i] = xcost[xn + i] - xpi[i];
}

// Check of the primal point in xx.
void xxpchk() {
  const double t = xtolx2;
  xnif = 0;
  xsuinf = 0.0;
  for (int k = 1; k <= xj; ++k) {
    const std::int32_t key = xkey[k];
    if (key & (kKeyOutOfLp | kKeyFree)) continue;
    const double v = xx[k];
    if (!(key & kKeyBasic)) {
      if (key & kKeyAtUpper) {
        if (std::fabs(v - xub[k]) > t) rt::write_list(rt::kStdoutUnit, {"at ub", k, v, xub[k]});
      } else if (std::fabs(v - xlb[k]) > t) {
        rt::write_list(rt::kStdoutUnit, {"at lb", k, v, xlb[k]});
      }
    }
    if (v < xlb[k] - t) {
      ++xnif;
      xsuinf += (xlb[k] - t) - v;
    } else if (v > xub[k] + t) {
      ++xnif;
      xsuinf += v - (xub[k] + t);
    }
  }
}

}  // namespace orbe
