// engine/lu/reinv.h — refactorization control as the LP access layer calls
// it.
#pragma once

namespace orbe {

// Refactorization trigger: sets the request xlufdm by the growth of the LU
// file (and may switch hypersparse solves off).
void xlutrg();
// Refactorizes the basis xh under the reason in xlufdm, renews the status
// words (xsetxx) and recomputes the basic values xbxx and xlpobj.
void xreinv();
// Recomputes xbxx and xlpobj from the current factors.
void xrcbas();

}  // namespace orbe
