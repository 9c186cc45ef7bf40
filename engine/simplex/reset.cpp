// The start values of the LP solvers: the LP status and outcome, perturbation
// and big-M state, pricing and crash settings, the crossover's state.
#include "engine/simplex/reset.h"

#include "engine/core/startval.h"
#include "engine/simplex/bigm.h"
#include "engine/simplex/crash.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpcert.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/simplex.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(
    xbmact, lpsta, xdjpct, xfrwgt, xppert, xpsfac, xsbinc, xdpact, xdpmod, xpswfl, xsloc, xresfl, xcshft,
    xndprt, xprcnt, xposdj, xcycsw, xnpprt, xrectf, xpspa1, xpspa2, xchpit, xcratp, xnprlp, xndulp, xsblim,
    xdrwws, xdrtsw, xcrtrs, xd1flg);

// The crossover's state.
const StartValues kCrossover(xbitim, xxovph, xipmtm, xxpass, xxncan, xpxitr, xdxitr, xxnpiv, xxrinv, xxbcmp);
}  // namespace

void xrssim() {
  kStart.restore();
  kCrossover.restore();
}

}  // namespace orbe
