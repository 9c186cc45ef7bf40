// The start values of the cut separators' settings and statistics, and the
// table of the separators the tableau family drivers call.
#include "engine/separators/reset.h"

#include "engine/core/startval.h"
#include "engine/separators/flow.h"
#include "engine/separators/mircut.h"
#include "engine/separators/mrframe.h"
#include "engine/separators/sepstate.h"
#include "engine/separators/tabcut.h"
#include "engine/separators/tabsep.h"
#include "engine/separators/tabstat.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(
    xmirp3, xlcfac, xnclq, xnclqe, xnclct, xnlcli, xncovc, xnflwc, xnflpc, xnmir, xnmirp, xmirwk, xcqnrm, xiqnrm, xsptim,
    xtbstp, xtbint, xtscal, xknpwa, xcvnit, xcvcap, xcvrhs, xcvncu, xmrobs, xnflcs, xnflps, xflpln, xflwk);
// The clique table's fill level and its temporary block of source rows.
const StartValues kClique(xclqfl, xorowcl);
// The root processing call whose source rows xorowcl holds.
const StartValues kSource(xclqrc);
}  // namespace

void xrssep() {
  kStart.restore();
  kClique.restore();
  kSource.restore();
}

}  // namespace orbe
