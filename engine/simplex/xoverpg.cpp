// The "basis identification statistics" page of the statistics file.
#include <algorithm>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/io/stats.h"
#include "engine/lu/lufile.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

void xstbid() {
  using namespace stgrid;
  // 1. The file, opened on first use.
  if (!xstopn(false)) return;
  // 2. Title.
  if (!title("basis identification statistics", 25, " ")) return;
  // 3. Objective in the user's sense.
  xlpfun = xmaxfl == 1 ? -xlpobj : xlpobj;
  if (!real_line("objective function value", xlpfun)) return;
  // 4. The pairs. Without an interior-point run the share of its time is
  //    measured against xtolzr (and prints as asterisks unless tiny).
  xipmtm = std::max(xipmtm, xtolzr);
  if (!pair_i("nonbasics", xn, "superbasic", xxncan)) return;
  if (!pair_i("primal iters.", xpxitr, "dual iters.", xdxitr)) return;
  if (!pair_f("cp-time of BI (secs)", xbitim, "% of IPM", 100.0 * xbitim / xipmtm)) return;
  if (!pair_i("infeasibilities", xnif, "reinv. (accuracy)", xnrvac)) return;
  if (!pair_i("lost feasibilty", xnlost, "singular bases", xnsgbs)) return;
  flush();
}

}  // namespace orbe
