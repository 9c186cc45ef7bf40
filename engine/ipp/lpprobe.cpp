// LP-guided probing: each free 0-1 column probed at one and at zero; a side
// that is infeasible, or whose moves would raise the LP bound past the
// cut-off by the reduced costs, fixes the column at the other value.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowred.h"
#include "engine/mip/branch.h"
#include "engine/mip/mipblocks.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

constexpr std::int32_t kAtUpper = 0x800000;  // xkey: nonbasic at its upper bound

// What one probe side found.
struct Side {
  bool infeasible = false;
  int count = 0;          // columns fixed besides the probed one
  double estimate = 0.0;  // lower bound of the LP bound's rise
};

// Probes column j with code (3 at one, 4 at zero) and undoes the probe.
// The estimate sums, over the columns the probe moved from the bound they
// are nonbasic at to the other one, |d| times the distance moved (their
// width before the probe): a lower bound of the LP rise whatever the
// columns' widths. |d| times a width is the same in scaled and unscaled
// units, so the scaled reduced costs serve as they stand.
Side probe(int j, int code, std::vector<int>& moved) {
  Side side;
  const int mark = xnjstk;
  xprmod = 1;
  int c = j, jst = code;
  xassgn(c, jst);
  moved.clear();
  if (xrtcod == 0) {
    side.count = xnjstk - mark - 1;
    for (int k = mark + 1; k <= xnjstk; ++k) {
      const int col = xjstck[k];
      const bool now_lower = xjstat[col] == 1 || xjstat[col] == 4;
      const bool nonbasic_upper = (xkey[col] & kAtUpper) != 0;
      if (now_lower == nonbasic_upper) moved.push_back(col);
    }
  } else {
    side.infeasible = true;
  }
  xclear(mark);
  xrtcod = 0;
  for (int col : moved) side.estimate += std::fabs(xdjsc[col]) * (xub[col] - xlb[col]);
  return side;
}

// The sweep of xprolp (with the reduced-cost test) and of xprbbr (without).
void sweep(bool lp_test, const char* trace) {
  ++xnprob;
  xjbrvar = 0;
  int best = std::max(xnbinv / 5, 1), proposal = 0, fixed = 0;
  const double gap = xzubnd - xlpobj;
  std::vector<int> moved;
  bool stop = false;
  for (int j = 1; j <= xn && !stop; ++j) {
    if (xjstat[j] != 0) continue;
    // At one (a failing side fixes it at zero), then at zero (at one).
    for (int side = 0; side < 2; ++side) {
      const Side s = probe(j, side == 0 ? 3 : 4, moved);
      if (s.infeasible || (lp_test && s.estimate > gap)) {
        xprmod = 0;
        int c = j, dir = side == 0 ? 1 : 2;
        xassgn(c, dir);
        if (xrtcod > 0) {
          stop = true;
        } else {
          ++fixed;
        }
        break;
      }
      if (s.count > best) {
        best = s.count;
        proposal = j;
      }
    }
  }
  if (!stop) {
    if (xbbphs == 3 && fixed >= 1) {
      xnchg += fixed;
      if (xoutlv >= 2) xlogfm("(1X,A,T46,I31)", {"  variables fixed in xprolp", fixed});
    }
    if (proposal > 0 && xjstat[proposal] == 0) xjbrvar = proposal;
  }
  xprmod = 0;
  if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {trace, xrtcod, xertyp, fixed});
}

}  // namespace

void xprolp() { sweep(true, " - xprolp: rc ert"); }

void xprbbr() { sweep(false, " - xprbbr: rc ert"); }

}  // namespace orbe
