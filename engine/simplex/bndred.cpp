// engine/simplex/bndred.cpp — bound reduction before the dual simplex: the
// column bounds implied by the rows, kept for the simplex runs.
//
// The propagation of the crash runs with two differences: a row serves while
// at most one contribution to its activity is infinite (that column alone is
// then bounded by what the others leave), and only improvements above 0.1 are
// taken. The earlier bounds are not kept; bit 21 marks a column whose lower
// bound was raised, bit 30 one whose upper bound was lowered.
#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/simplex/crash.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/simplex.h"

namespace orbe {

namespace {
constexpr double kMinGain = 0.1;  // smallest bound move the reduction takes
}  // namespace

// Tightens the column bounds from the row activities.
void xbdrdu() {
  // 1. Trace; the marks cleared.
  if (xoutlv >= 2) xlogfm("(1X,A)", {"- ext. bound reduction for dual"});
  for (int j = 1; j <= xn; ++j) xkey[j] &= ~(kKeyRowInactive | kKeyBit30);
  // 2. Without room for the row copy nothing changes (message 0005).
  if (!xrwfit()) return;
  // 3. Row copy and right-hand sides.
  xrwcpy(xjcp, xia, xcoli, xrstrt, xnentr, xa, xluval, xstat, xnenta);
  xrwrhs(xbxx, xinact, xub, xlb, xmrhs);
  // 4.-8. The propagation; the bounds it finds stay.
  const RowPropCounts c = xcrprp(RowPropRules{1, kMinGain, kKeyBit30, false});
  // 9. Counts of the accepted candidates.
  if (xoutlv >= 2) {
    if (c.nl > 0) xlogfm("(1X,A,I10)", {"- lb increased ", c.nl});
    if (c.nu > 0) xlogfm("(1X,A,I10)", {"- ub decreased ", c.nu});
  }
}

}  // namespace orbe
