// The saved root bounds and the 0-1 columns found among the general integers.
#include "engine/ipp/binrec.h"

#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/io/mpsread.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/separators/sepstate.h"
#include "platform/runtime/fmt.h"

namespace orbe {

void xgen01() {
  const int n = xn;
  int found = 0;
  for (int j = 1; j <= n; ++j) {
    if (xkey[j] & kKeyOutOfLp) continue;
    // 1.-2. The bounds saved, on a scaled model nothing more.
    xlbsav[j] = xlb[j];
    xubsav[j] = xub[j];
    if (xscflg > 0) continue;
    // 1. An integer column on [0, 1] within xtolin becomes a 0-1 column.
    const std::int32_t key = xkey[j];
    if (!(key & kKeyInteger) || (key & kKeyBinary)) continue;
    if (std::fabs(xlb[j]) > xtolin || std::fabs(xub[j] - 1.0) > xtolin) continue;
    xlb[j] = 0.0;
    xub[j] = 1.0;
    xkey[j] = key | kKeyBinary;
    // A nonbasic column stays on the bound it sat on.
    if (!(key & kKeyBasic)) xx[j] = (key & kKeyAtUpper) ? 1.0 : 0.0;
    xjstat[j] = 0;
    ++xnbinv;
    ++found;
  }
  if (xoutlv >= 2 && found > 0)
    xlogln(rt::list_directed({"- number of general IP-variables reduced to 0-1", found}));
  // 3. Rows scaled by the Euclidean reduction: their logicals' bounds too,
  //    also when the scaling was done by an earlier root processing (xmpsec
  //    counts this one's): the model's scale factors are new at every exit,
  //    and bounds saved under the old ones would judge a solution's rows
  //    against limits in another scale.
  bool scaled_rows = xmpsec > 0;
  for (int s = n + 1; s <= n + xmorig && !scaled_rows; ++s) scaled_rows = (xkey[s] & kKeyRowGcd) != 0;
  if (scaled_rows) {
    for (int s = n + 1; s <= n + xmorig; ++s) {
      xlbsav[s] = xlb[s];
      xubsav[s] = xub[s];
    }
  }
}

void xgen01b() {
  xgen01();
  // No cliques and no implications: every range of both tables empty.
  const int n = xn;
  for (int j = 1; j <= n; ++j) {
    xclcmt[j] = 0;
    xclcpt[j] = 0;
  }
  xclcpt[n + 1] = 0;
  ximemp();
  xcamapw();
}

}  // namespace orbe
