// Probing on 0-1 columns: each free 0-1 column fixed tentatively at one and
// at zero, the consequences stored as implications and undone again.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/fixprop_rows.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/separators/sepstate.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// The sides of listed column c that a probe moved off their saved bounds.
int moved_sides(int c) { return (xub[c] != xubsav[c] ? 1 : 0) + (xlb[c] != xlbsav[c] ? 1 : 0); }

}  // namespace

void xsetbd(int& fill) {
  bool store = xrtcod == 0 && xnodis == 2;
  if (store) {
    // Both sides of a column may have moved though it is listed once.
    int need = 0;
    for (int k = 1; k <= xncbls; ++k) {
      const int c = std::abs(xcblst(k));
      if (xjstat[c] < 1) need += moved_sides(c);
    }
    if (fill + need > xmximp) {
      xrtcod = -1;
      store = false;
    }
  }
  for (int k = 1; k <= xncbls; ++k) {
    const int e = xcblst(k);
    const int c = std::abs(e);
    xmipmk[c] &= ~kCbListed;
    if (xjstat[c] >= 1) continue;  // fixed: xclear gives its bounds back
    if (store) {
      // The listed side first, then the other one when it moved too.
      for (const int side : {e, -e}) {
        const bool upper = side > 0;
        if (upper ? xub[c] == xubsav[c] : xlb[c] == xlbsav[c]) continue;
        ximcbd(++fill, side);
        ++xncbnd;
      }
    } else {
      if (xlbsav[c] < xlb[c]) fixrows::set_bound(c, false, xlbsav[c], true, false, nullptr);
      if (xubsav[c] > xub[c]) fixrows::set_bound(c, true, xubsav[c], true, false, nullptr);
    }
  }
  xncbls = 0;
  if (xoutlv >= 4) xlogfm("(A,T30,2I8)", {" - xsetbd: rc n", xrtcod, fill});
}

void xprobi() {
  ++xnprob;
  int fixed = 0;
  int fill = xclqfl, sides = 0, entries = 0;
  bool ended = false;  // a permanent fixing failed
  // The stack height before the first start: fixings of a restarted sweep
  // count as new ones too.
  xjpsav = xnjstk;
  for (bool restart = true; restart;) {
    restart = false;
    // 2. A sweep from the table's start.
    fill = xclqfl;
    xncbls = 0;
    xncbnd = 0;
    for (int j = 1; j <= xn + 1; ++j) ximpt1[j] = fill + 1;
    for (int j = 1; j <= xn; ++j) ximpt0[j] = fill + 1;
    xnimcl = 0;
    sides = entries = 0;
    for (int j = 1; j <= xn && !restart && !ended; ++j) {
      ximpt1[j] = ximpt0[j] = fill + 1;
      if (xjstat[j] != 0) continue;
      if (xprlev <= 0 && !(xtolin < xx[j] && xx[j] < 1.0 - xtolin)) continue;
      // The one-side, then the zero-side.
      for (int one = 1; one >= 0; --one) {
        const int mark = xnjstk;
        xprmod = 2;
        int col = j, code = one ? 3 : 4;
        xassgn(col, code);
        // d. The implied fixings above ximbeg, as many as fit.
        if (xrtcod == 0 && xnjstk - ximbeg >= 1) {
          const int take = std::min(xnjstk - ximbeg, std::max(0, xmximp - fill));
          for (int p = ximbeg + 1; p <= ximbeg + take; ++p) ximfix(++fill, xjstck[p]);
          ++sides;
          entries += take;
        }
        std::int32_t& end = one ? ximpt0[j] : ximpt1[j + 1];
        end = fill + 1;
        // e. The conditional bounds.
        if (xncbls > 0) {
          xsetbd(fill);
          if (xrtcod == -1) {
            // 4. No room for them: once more without conditional bounds.
            if (xoutlv >= 2 && xlogop == 1)
              xlogln(rt::list_directed({"- implication table too small - skip conditional bound handling"}));
            xclear(mark);
            xnodis = 0;
            restart = true;
            break;
          }
          end = fill + 1;
        }
        // f. The probe undone; g. an infeasible side fixes j at the other value.
        xclear(mark);
        if (xrtcod != 0) {
          xprmod = 3;
          col = j;
          code = one ? 1 : 2;
          xassgn(col, code);
          if (xrtcod > 0) {
            ended = true;
          } else {
            ++fixed;
          }
          break;
        }
      }
    }
  }
  // 5. New fixings become the saved bounds.
  if (!ended) {
    xrtcod = 0;
    if (xnjstk != xjpsav) xgen01();
  }
  // 6. The activity bounds decide.
  xprmod = 0;
  xcamap();
  xnimcl = sides;
  ximpt1[xn + 1] = fill + 1;
  xnimpe = entries;
  if (xbbphs == 3 && fixed > 0) {
    xnchg += fixed;
    if (xoutlv >= 2) xlogfm("(1X,A,T46,I31)", {"  variables fixed in xprobi", fixed});
  }
  if (xoutlv >= 3) xlogfm("(A,T30,2I8)", {" - xprobi: rc no. fixed col.", xrtcod, fixed});
}

}  // namespace orbe
