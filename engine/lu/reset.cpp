// The start values of the factorization, its solves and update: settings and allocation counts.
#include "engine/lu/reset.h"

#include "engine/core/startval.h"
#include "engine/lu/lesolve.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lumem.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/lu/reinv.h"

namespace orbe {

namespace {
// Taken during static initialisation, before any engine routine runs.
const StartValues kStart(
    xhypth, xtolsv, xtolel, xlumax, xtrial, xfraro, xfraco, xnallu, xmemlu, xbasfl, xluacc);
}  // namespace

void xrslu() {
  kStart.restore();
  xlubok = xlubst = xlunup = xlubm = 0;
  xlubsg = 0;
  xrsles();  // a memory the equation solver still holds goes
}

}  // namespace orbe
