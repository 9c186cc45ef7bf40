#include "engine/core/checks.h"

#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// A failed check: return code 2, the message and its `nvalues` integer
// values (none, in1, or in1 and in2).
void fail(int message, int nvalues, int in1 = 0, int in2 = 0) {
  xrtcod = 2;
  xertyp = message;
  xernvl = nvalues;
  if (nvalues >= 1) xerin1 = in1;
  if (nvalues >= 2) xerin2 = in2;
}

// Tests 7 and 8 on variable v: bounds in order (a NaN bound is not), and a
// fixed variable with finite bounds. True when v passes.
bool bounds_pass(int v) {
  const double lb = xlb[v], ub = xub[v];
  if (!(lb <= ub)) {
    xbdcrs(v > xn, v > xn ? v - xn : v, 0);
    xernvl = 1;
    return false;
  }
  if (std::fabs(ub - lb) <= xtolfx && (lb <= -xinf || ub >= xinf)) {
    fail(420, 1, v);
    xerre1 = lb;
    return false;
  }
  return true;
}

// Test 9 for column j whose end xjcp(j + 1) lies beyond the matrix end: the
// starts must fall somewhere behind it; the first descent is reported.
void report_descent(int j) {
  for (int k = j + 1; k <= xn; ++k) {
    if (xjcp[k + 1] < xjcp[k]) {
      fail(405, 2, xjcp[k], k);
      return;
    }
  }
  fail(405, 2, xjcp[j], j);  // not reached: xjcp(xn + 1) ends below xjcp(j + 1)
}

// The checks in their order; false at the first failure.
bool model_passes() {
  // 1.-6. Dimensions and the ends of the column starts.
  if (xm < 1 || xm > xmmax) return fail(400, 1, xm), false;
  if (xn < 1 || xn > xnmax) return fail(401, 1, xn), false;
  if (xj != xm + xn) return fail(402, 2, xj, xm + xn), false;
  if (xnzero < 0 || xnzero > xnzmax) return fail(403, 1, xnzero), false;
  if (xjcp[xn + 1] - 1 != xnzero) return fail(404, 2, xnzero, xjcp[xn + 1] - 1), false;
  if (xjcp[1] < 1) return fail(424, 1, xjcp[1]), false;
  // The row markers: the last column in which each row was seen.
  std::int32_t* seen = as_ints(xx);
  for (int i = 1; i <= xm; ++i) seen[i] = 0;
  const double maxel = xgmxel();
  for (int j = 1; j <= xn; ++j) {
    // 7.-8. Bounds of column j.
    if (!bounds_pass(j)) return false;
    // 9. Its segment.
    if (xjcp[j + 1] < xjcp[j]) return fail(405, 2, xjcp[j], j), false;
    if (xjcp[j + 1] > xjcp[xn + 1]) return report_descent(j), false;
    for (int p = xjcp[j]; p < xjcp[j + 1]; ++p) {
      // 10.-11. Row index in range, not repeated in the column.
      const int i = xia[p];
      if (i < 1 || i > xm) return fail(408, 1, i), false;
      if (seen[i] >= j) return fail(407, 2, i, j), false;
      seen[i] = j;
      // 12.-13. Magnitude: above the drop tolerance, not above the largest
      //         admissible element (a NaN is not).
      const double a = std::fabs(xa[p]);
      if (a <= xdropm) {
        fail(409, 0);
        xerre1 = a;
        xerre2 = xdropm;
        return false;
      }
      if (!(a <= maxel)) {
        fail(410, 0);
        xerre1 = a;
        xerre2 = maxel;
        return false;
      }
    }
  }
  // 14. Bounds of the logicals.
  for (int i = 1; i <= xm; ++i) {
    if (!bounds_pass(xn + i)) return false;
  }
  return true;
}

}  // namespace

// Checks the internal model.
void xchimr() {
  xrtcod = 0;
  model_passes();
  if (xoutlv >= 2 && xlogop == 1) xlogln(rt::list_directed({"- xchimr test rc ert", xrtcod, xertyp}));
}

// Checks the basis head against the basic bits of the status words.
void xchbas() {
  xrtcod = 0;
  // 1. Markers per variable.
  std::int32_t* mark = as_ints(xdjsc);
  for (int v = 1; v <= xj; ++v) mark[v] = 0;
  // 2. Every head in range, listed once, with its basic bit.
  int k = 1;
  for (; k <= xm; ++k) {
    const int v = xh[k];
    if (v < 1 || v > xj) {
      fail(18, 2, k, v);
      break;
    }
    if (mark[v] != 0) {
      fail(17, 2, k, v);
      break;
    }
    mark[v] = 1;
    if ((xkey[v] & kKeyBasic) == 0) {
      fail(16, 1, v);
      break;
    }
  }
  // 3. Markers cleared again (those set so far, on a failure).
  const int last = xrtcod == 0 ? xm : k;
  for (int q = 1; q <= last; ++q) {
    const int v = xh[q];
    if (v >= 1 && v <= xj) mark[v] = 0;
  }
  if (xrtcod != 0) return;
  // 4. As many basic bits as rows.
  int basic = 0;
  for (int v = 1; v <= xj; ++v) {
    if (xkey[v] & kKeyBasic) ++basic;
  }
  if (basic != xm) fail(15, 1, basic);
}

}  // namespace orbe
