// engine/lu/reinv.h — refactorization control and the solves that the LP
// access layer calls.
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
// In place on the sparse work vector xpi3 (list xistck, markers xiwork,
// count xnpi3): the row system with the factored basis, so that a loaded unit
// row e_i becomes row i of the basis inverse.
void xlursv();

}  // namespace orbe
